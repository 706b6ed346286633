#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "native/shell_words.h"
#include "temp_folder.h"

namespace {

using plovent_test::temp_folder;

// What /bin/sh makes of `printf %s WORD`, run in dir.
std::string as_the_shell_reads(const temp_folder& dir, const std::string& word)
{
    const std::string command = "cd " + dir.path() + " && printf %s " + word;
    FILE* shell = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) out.append(buffer, got);
    ::pclose(shell);
    return out;
}

// Each name comes back from the shell as itself and runs nothing.
TEST(ShellWords, TheShellReadsBackTheNameAndRunsNothing)
{
    const struct {
        std::string name, word;
    } cases[] = {
        {"frames/cat-1.png", "frames/cat-1.png"},
        {"x$(id>pasted).png", "'x$(id>pasted).png'"},
        {"`touch pasted`.gif", "'`touch pasted`.gif'"},
        {"it's; touch pasted", "'it'\\''s; touch pasted'"},
        {"two words\nand a line", "'two words\nand a line'"},
        {"\"$HOME\"*.png", "'\"$HOME\"*.png'"},
        {"", "''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        EXPECT_EQ(native::shell_word(c.name), c.word);
        EXPECT_EQ(as_the_shell_reads(dir, native::shell_word(c.name)), c.name);
        EXPECT_TRUE(dir.names().empty()) << *dir.names().begin();
    }
}

}  // namespace
