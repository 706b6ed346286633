// The command line as the program sees it on DOS.
#pragma once

namespace virtual_pc {

// argv with the program's own text (argv[2] on) in CP437; argv[0] and the
// picture name stay as given, since they name host files. The result lives
// until the process ends (the program keeps pointers into it); call once.
char** dos_arguments(int argc, char** argv);

}  // namespace virtual_pc
