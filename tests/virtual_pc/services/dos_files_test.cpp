// INT 21h 3Dh, 3Fh and 3Eh: host files opened, read and closed.
#include <gtest/gtest.h>

#include <string>

#include "fresh_machine.h"
#include "platform/dos_services.h"
#include "temp_folder.h"

namespace {

using plovent_test::fresh_machine;

TEST(Files, OpenReadsBytesUnchangedAndRefusesAFolder)
{
    fresh_machine();
    plovent_test::temp_folder folder;
    const std::string name = folder.file("bytes");
    const char bytes[] = "a\r\n\x1a\0b";
    // The explicit length keeps the zero byte inside the text and leaves out the literal's own
    // terminator.
    plovent_test::write_file(name, std::string(bytes, 6));

    int16_t h = dos_open_read(name.c_str());
    // DOS reserves handles 0 to 4 for the standard devices, so the first file gets 5 or higher.
    EXPECT_GE(h, 5);
    char got[16] = {};
    EXPECT_EQ(dos_read(h, got, sizeof got), 6);
    EXPECT_EQ(std::string(got, 6), std::string(bytes, 6));
    // At the end of the file a read gives 0, distinct from the -1 of a closed handle.
    EXPECT_EQ(dos_read(h, got, sizeof got), 0);
    int16_t second = dos_open_read(name.c_str());
    EXPECT_NE(second, h);
    dos_close(h);
    dos_close(second);
    EXPECT_EQ(dos_read(h, got, 1), -1);  // closed

    EXPECT_EQ(dos_open_read("/tmp"), -1);
    EXPECT_EQ(dos_open_read(""), -1);
    EXPECT_EQ(dos_open_read("/no/such/file"), -1);
}

}  // namespace
