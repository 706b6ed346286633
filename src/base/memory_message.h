// The message for too little memory. The program reports it through its
// standard output stream; the DOS start-up writes it directly when not even
// the program's own data fits, before any stream exists.
#pragma once

// Without a line end: each writer adds the one its output needs.
inline constexpr char memory_message[] = "PC Memory is not large enough for program buffers";
