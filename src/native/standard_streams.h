// Descriptors 0, 1 and 2 stay the standard streams.
//
// A program started with one of them closed (`plovent ... >&-`) would hand
// that number to the next file it opens, and text meant for standard output
// or error would be written into it: a recording would begin with the
// captions. Each closed one is opened on /dev/null instead, before anything
// else is opened.
#pragma once

namespace native {

// False when a closed one could not be opened (no /dev/null): then the
// program must not go on opening files.
bool open_closed_standard_streams();

}  // namespace native
