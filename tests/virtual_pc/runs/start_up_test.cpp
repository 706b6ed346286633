// Whole runs through the start-up sequence: usage, memory, the picture file
// and its loading.
#include <filesystem>
#include <gtest/gtest.h>

#include "harness.h"
#include "native/shell_words.h"

namespace {

using namespace plovent_test;

const std::string usage_text =
    "Display must be on a IBM VGA(MCGA) or equivalent display.\r\n"
    "The file name to be written must be on the\r\n"
    "command line. The command line format is:\r\n"
    " <prog name> <picture name> <mode> <program loops> <Screen text>\r\n"
    "If mode is a, program will loop 12 times and end\r\n"
    "If loop number is not entered 12 are assumed\r\n"
    "On program exit env = ESC=2, K/B=1, Error=3, Loop cnt=0\r\n"
    "Version 6.0\r\n";

const std::string memory_message = "PC Memory is not large enough for program buffers\r\n";

const std::vector<std::uint8_t> text_mode_only{3};

TEST(Usage, NoArgumentsGivesTheEightLinesOnTheConsoleAndNothingElse)
{
    run_result r = run_plovent({});
    EXPECT_EQ(r.exit_status, 3) << r.summary();
    EXPECT_EQ(r.console, usage_text);
    EXPECT_EQ(r.console_shown, usage_text);  // plain ASCII passes to the terminal unchanged
    EXPECT_EQ(r.standard_output, "");
    EXPECT_EQ(r.standard_error, "");
    EXPECT_EQ(r.modes, text_mode_only);
}

TEST(Usage, QuestionMarkNameGivesUsageEvenWhenSuchAFileExists)
{
    for (std::string name : {"?", "?x", "?help"}) {
        SCOPED_TRACE(name);
        run_result r = run_plovent({.picture = make_picture(), .args = {name, "a", "1"}});
        EXPECT_EQ(r.exit_status, 3) << r.summary();
        EXPECT_EQ(r.console, usage_text);
        EXPECT_EQ(r.standard_error, "");
        EXPECT_EQ(r.modes, text_mode_only);
    }
}

// Whatever the arguments, too little memory is reported first and alone.
TEST(Memory, TooLittleMemoryGivesTheMemoryMessageWhateverTheArguments)
{
    const std::vector<std::vector<std::string>> argument_lists = {
        {}, {"?"}, {"?x"}, {"no-such-file"}, {picture_arg, "a", "1"},
    };
    for (unsigned kib : {0u, 200u}) {
        for (const auto& args : argument_lists) {
            SCOPED_TRACE(testing::Message() << kib << " KiB, " << args.size() << " arguments");
            run_result r = run_plovent({.picture = make_picture(), .args = args, .memory_kib = kib});
            EXPECT_EQ(r.exit_status, 3) << r.summary();
            EXPECT_EQ(r.standard_output, memory_message);
            EXPECT_EQ(r.console, memory_message);  // standard output is the console here
            EXPECT_EQ(r.standard_error, "");
            EXPECT_EQ(r.modes, text_mode_only);
        }
    }
}

TEST(Memory, BothRequestsAreMadeAndTheWorkBlockAloneCanBeRefused)
{
    // 320 KiB leaves room for the frame store (11,520 paragraphs) but not
    // for the work block after it.
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg}, .memory_kib = 320});
    EXPECT_EQ(r.exit_status, 3) << r.summary();
    ASSERT_EQ(r.allocations.size(), 2u);
    EXPECT_EQ(r.allocations[0].paragraphs, 11520);
    EXPECT_NE(r.allocations[0].segment, 0);
    EXPECT_EQ(r.allocations[1].paragraphs, 4000);
    EXPECT_EQ(r.allocations[1].segment, 0);
    EXPECT_EQ(r.standard_output, memory_message);

    // With the frame store refused, the work block is still asked for.
    run_result small = run_plovent({.args = {picture_arg}, .memory_kib = 250});
    ASSERT_EQ(small.allocations.size(), 2u);
    EXPECT_EQ(small.allocations[0].segment, 0);
    EXPECT_NE(small.allocations[1].segment, 0);
    EXPECT_EQ(small.standard_output, memory_message);
}

TEST(Memory, TheDefaultMemoryHoldsBothBlocksApart)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    ASSERT_EQ(r.allocations.size(), 2u);
    std::uint32_t store = r.allocations[0].segment * 16u;
    std::uint32_t work = r.allocations[1].segment * 16u;
    EXPECT_GE(work, store + 184320u);
    EXPECT_LE(work + 64000u, 0xA0000u);  // below video memory
}

TEST(PictureFile, NamesThatCannotBeOpenedGiveTheMessageThenUsage)
{
    std::string folder = std::filesystem::temp_directory_path().string();
    for (std::string name : {std::string("no-such-file.raw"), std::string(""), folder}) {
        SCOPED_TRACE(name);
        run_result r = run_plovent({.args = {name}});
        EXPECT_EQ(r.exit_status, 3) << r.summary();
        EXPECT_EQ(r.standard_error, "Can't open \"" + name + "\" for input\r\n");
        // The message (standard error, the console here) comes before the usage.
        EXPECT_EQ(r.console, r.standard_error + usage_text);
        EXPECT_EQ(r.modes, text_mode_only);
    }
}

TEST(PictureFile, RedirectedStreamsTakeTheirMessagesAndTheUsageGoesWhereStandardOutputGoes)
{
    // Direct console output is written to standard output, as DOS 2 and
    // later do: the console while standard output is the console, otherwise
    // the file (with the host's line ends).
    std::string usage_in_file = usage_text;
    for (std::size_t at; (at = usage_in_file.find("\r\n")) != std::string::npos;) usage_in_file.erase(at, 1);
    const std::string cannot_open = "Can't open \"gone.raw\" for input";
    struct streams_case {
        bool stdout_is_console, stderr_is_console;
        std::string console, stdout_file, stderr_file;
    };
    for (const auto& c : std::vector<streams_case>{
             {false, false, "", usage_in_file, cannot_open + "\n"},
             {false, true, cannot_open + "\r\n", usage_in_file, ""},
             {true, false, usage_text, "", cannot_open + "\n"},
         }) {
        SCOPED_TRACE(testing::Message() << "standard output " << (c.stdout_is_console ? "console" : "file")
                                        << ", standard error " << (c.stderr_is_console ? "console" : "file"));
        run_result r = run_plovent({.args = {"gone.raw"},
                                    .stdout_is_console = c.stdout_is_console,
                                    .stderr_is_console = c.stderr_is_console});
        EXPECT_EQ(r.exit_status, 3) << r.summary();
        EXPECT_EQ(r.console, c.console);
        EXPECT_EQ(r.stdout_file, c.stdout_file);
        EXPECT_EQ(r.stderr_file, c.stderr_file);
    }

    run_result memory = run_plovent({.memory_kib = 100, .stdout_is_console = false});
    EXPECT_EQ(memory.stdout_file, "PC Memory is not large enough for program buffers\n");
    EXPECT_EQ(memory.console, "");
}

TEST(PictureFile, ShortFileIsRefusedWithHowManyBytesItHeld)
{
    for (std::size_t size : {std::size_t(0), std::size_t(1000), std::size_t(184319)}) {
        SCOPED_TRACE(size);
        run_result r = run_plovent({.picture = make_picture(size), .args = {picture_arg, "a", "1"}});
        EXPECT_EQ(r.exit_status, 3) << r.summary();
        EXPECT_EQ(r.standard_error, "Picture file \"" + r.picture_path + "\" is too short: it holds " +
                                        std::to_string(size) + " of the 184320 bytes of twelve frames\r\n");
        EXPECT_EQ(r.modes, text_mode_only);
        EXPECT_EQ(r.console, r.standard_error);  // no usage text
    }
}

TEST(PictureFile, LoadsByteForByteIntoTheFrameStore)
{
    for (std::size_t size : {std::size_t(184320), std::size_t(184320 + 5000)}) {
        SCOPED_TRACE(size);
        std::string picture = make_picture(size);
        // Bytes that text handling would change: CR, LF, Ctrl-Z, 0.
        for (std::size_t at : {0u, 1u, 65535u, 65536u, 131072u, 184319u}) picture[at] = "\r\n\x1a\0\r\n"[at % 6];
        run_result r = run_plovent({.picture = picture, .args = {picture_arg, "a", "0"}});
        ASSERT_EQ(r.exit_status, 0) << r.summary();
        ASSERT_FALSE(r.allocations.empty());
        std::uint16_t store = r.allocations[0].segment;
        std::size_t differing = 0;
        for (std::uint32_t n = 0; n < 184320; ++n)
            if (r.byte_at(store, n) != (std::uint8_t)picture[n]) ++differing;
        EXPECT_EQ(differing, 0u);
        // Nothing past the twelve frames reaches memory after the store.
        EXPECT_EQ(r.byte_at(store, 184320), 0);
    }
}

TEST(PictureFile, FileNameIsPrintedUnchanged)
{
    // A name with a per cent sign and a UTF-8 character: the message shows
    // it as given, and the console shows the UTF-8 character as itself.
    std::string name = "100%-caf\xC3\xA9.raw";
    run_result r = run_plovent({.args = {name}});
    EXPECT_EQ(r.standard_error, "Can't open \"" + name + "\" for input\r\n");
    EXPECT_EQ(r.console_shown.substr(0, r.standard_error.size()), r.standard_error);
}

}  // namespace

namespace {

// A picture file of twelve frames whose first bytes are the given ones.
std::string picture_starting_with(const std::string& first_bytes)
{
    std::string picture = make_picture();
    picture.replace(0, first_bytes.size(), first_bytes);
    return picture;
}

std::string bmp_header()
{
    std::string h = "BM";
    h += std::string("\x36\xD0\x02\x00", 4);  // file size
    h += std::string(4, '\0');               // reserved
    h += std::string("\x36\x00\x00\x00", 4);  // pixel data offset
    h += std::string("\x28\x00\x00\x00", 4);  // 40-byte info header
    return h;
}

}  // namespace

// Raw frames have no header, so an image still plays; the native machine
// says once, on standard error, what the file looks like and how to make a
// picture file of it. Bytes that only resemble a signature say nothing.
TEST(PictureFile, AnImageStillPlaysWithOneNoteOnStandardError)
{
    struct case_ {
        std::string first_bytes;
        std::string format;  // empty: no note
    };
    const std::vector<case_> cases = {
        {"\x89PNG\r\n\x1A\n", "PNG"},
        {"GIF89a", "GIF"},
        {"GIF87a", "GIF"},
        {"\xFF\xD8\xFF\xE0", "JPEG"},
        {bmp_header(), "BMP"},
        {std::string("RIFF\x1A\0\0\0WEBPVP8X", 16), "WebP"},
        {std::string("RIFF\x1A\0\0\0WAVEfmt ", 16), ""},  // a RIFF file of another form
        {"BM" + std::string(16, '\x07'), ""},  // "BM" as two palette indices
        {"\x89PNG", ""},                        // a signature cut short
        {"GIF88a", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.empty() ? "not an image" : c.format);
        run_result r = run_plovent({.picture = picture_starting_with(c.first_bytes), .args = {picture_arg, "a", "1"},
                                    .stderr_is_console = false});
        EXPECT_EQ(r.exit_status, 0) << r.summary();
        if (c.format.empty()) {
            EXPECT_EQ(r.stderr_file, "");
            continue;
        }
        std::string note = "plovent: \"" + r.picture_path + "\" looks like a " + c.format +
                           " image, not a picture file of raw frames; its bytes are taken as frames.\n";
        EXPECT_EQ(r.stderr_file.substr(0, note.size()), note);
        EXPECT_NE(r.stderr_file.find("plovent-pack " + native::shell_word(r.picture_path) + " -o picture.pic\n"),
                  std::string::npos);
        EXPECT_EQ(r.stderr_file.find("looks like", note.size()), std::string::npos) << "said once";
        EXPECT_EQ(r.standard_error, "") << "the note is the machine's, not the program's";
    }
}

// A short image gets the note and then the short-file error.
TEST(PictureFile, AShortImageGetsTheNoteAndTheShortFileError)
{
    run_result r = run_plovent({.picture = std::string("GIF89a") + std::string(100, '\0'), .args = {picture_arg},
                                .stderr_is_console = false});
    EXPECT_EQ(r.exit_status, 3) << r.summary();
    EXPECT_NE(r.stderr_file.find("looks like a GIF image"), std::string::npos);
    EXPECT_NE(r.stderr_file.find("is too short: it holds 106 of the 184320 bytes"), std::string::npos);
}
