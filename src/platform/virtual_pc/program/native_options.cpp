/*
 * Answers the options that need no machine by printing a text and handing main the status to end
 * with. The help is joined from a fixed opening, the lines made from the settings table, the data
 * files and a fixed ending. The data files are named by their real folder when it can be found
 * from the running program, and in general words otherwise.
 */
#include "platform/virtual_pc/program/native_options.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "native/project.h"
#include "platform/dos_services.h"
#include "platform/virtual_pc/program/settings.h"

namespace virtual_pc {
namespace {


// Ends with the settings heading, so settings_help() has to come straight after it.
constexpr std::string_view help_text =
    "Usage: plovent PICTURE [MODE [LOOPS [TEXT]]]\n"
    "       plovent --help | -h | --version\n"
    "\n"
    "Plays the twelve frames of a picture file in two panels, one fast and one\n"
    "slow, on the 320 x 200 screen of a PC of its own, shown in the terminal or\n"
    "in a window, and ends with an exit status a script can test.\n"
    "\n"
    "  PICTURE  the picture file: twelve raw 128 x 120 frames, 184,320 bytes;\n"
    "           a name that is missing or begins with ? shows the DOS usage\n"
    "  MODE     a (or anything beginning with a lower-case a): auto mode,\n"
    "           which ends after LOOPS cycles\n"
    "  LOOPS    the cycles auto mode plays, 12 when left out\n"
    "  TEXT     a line shown below the panels, when it is the fourth and last\n"
    "           argument\n"
    "\n"
    "Keys:\n"
    "  Escape                ends with status 2\n"
    "  any other key         ends with status 1\n"
    "  Ctrl-C, Ctrl-Break    end with status 1\n"
    "When standard input is a pipe or a file, its bytes are the keys.\n"
    "\n"
    "Exit status:\n"
    "  0  auto mode played its LOOPS cycles\n"
    "  1  a key other than Escape, or Ctrl-C or Ctrl-Break\n"
    "  2  Escape\n"
    "  3  an error: too little memory, the usage shown, a picture file that\n"
    "     cannot be opened or is too short, a bad setting, a recording that\n"
    "     failed\n"
    "\n"
    "Settings (environment variables):\n";

constexpr std::string_view help_end =
    "\n"
    "Make picture files from images with plovent-pack (plovent-pack --help).\n"
    "More in the manual: man plovent.\n";

// The installed data folder, found from where this program lies; empty when
// it is not there (a program run from its build folder).
std::string installed_data_folder()
{
    std::error_code error;
    // The link names the running file itself, however the program was called. Where it cannot be
    // read, the empty result leads to the general text.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // Folds away any .. parts, so the help shows a plain path.
    std::filesystem::path folder = (program.parent_path() / native::data_folder_from_programs).lexically_normal();
    // The demo file stands for the whole folder: without it, the folder counts as not installed.
    if (!std::filesystem::is_regular_file(folder / "demo.pic", error)) return {};
    return folder.string();
}

std::string files_text()
{
    std::string folder = installed_data_folder();
    if (folder.empty())
        return std::string("Files, in ") + native::data_folder + " under the installation prefix:\n"
               "  demo.pic     a demo animation\n"
               "  PLOVENT.COM  the same program for DOS\n";
    return "Files:\n"
           "  " + folder + "/demo.pic     a demo animation\n"
           "  " + folder + "/PLOVENT.COM  the same program for DOS\n";
}

int print(const std::string& text)
{
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // Output is buffered, so a full disk may show only at the flush. The flush comes first in the
    // test and so runs even after a short write.
    if (std::fflush(stdout) != 0 || !written) {
        std::fprintf(stderr, "plovent: standard output could not be written\n");
        return exit_error;
    }
    return 0;
}

}  // namespace

// A value of 0 still means answered: main returns on any value and goes on only when there is
// none.
std::optional<int> answer_native_option(int argc, char** argv)
{
    if (argc < 2) return std::nullopt;
    std::string_view option = argv[1];
    // The whole argument has to match, so --helpful is left to the program as a picture name.
    if (option == "--help" || option == "-h")
        return print(std::string(help_text) + settings_help() + "\n" + files_text() + std::string(help_end));
    if (option == "--version") return print(std::string("plovent ") + native::version + "\n" + native::licence_notice);
    return std::nullopt;
}

}  // namespace virtual_pc
