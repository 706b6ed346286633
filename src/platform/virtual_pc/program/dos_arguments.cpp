/*
 * Copies the arguments into static storage and hands out a null-ended array of pointers to them.
 */
#include "platform/virtual_pc/program/dos_arguments.h"

#include <string>
#include <vector>

#include "native/cp437.h"

namespace virtual_pc {

char** dos_arguments(int argc, char** argv)
{
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(i >= 2 ? utf8_to_cp437(argv[i]) : std::string(argv[i]));
    // Pointers are taken after the last append, since a growing vector moves its strings.
    for (auto& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    return pointers.data();
}

}  // namespace virtual_pc
