// Host files opened through 3Dh.
#pragma once

namespace virtual_pc {

// Closes every file the program left open (DOS does so at 4Ch).
void close_all_files();

}  // namespace virtual_pc
