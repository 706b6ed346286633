// The files the virtual PC's DOS opens, as the host has them: in the
// native build the host system's files; in a browser, the page's.
#pragma once
#include <cstdint>

namespace virtual_pc {

// Opens the file called name for reading, as it is (binary). Its number,
// or -1 when there is no such file or it is not one (a folder).
int host_file_open(const char* name);
// Up to count bytes into buffer: how many were read, 0 at the end, -1 when
// the file could not be read.
int host_file_read(int file, void* buffer, std::uint16_t count);
void host_file_close(int file);

}  // namespace virtual_pc
