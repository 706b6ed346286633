// INT 21h 48h: the memory pool grants what fits, in blocks of their own.
#include <gtest/gtest.h>

#include "fresh_machine.h"
#include "platform/dos_services.h"

namespace {

using plovent_test::fresh_machine;

TEST(MemoryPool, GrantsWhatFitsAndRefusesTheRest)
{
    struct pool_case {
        unsigned kib;
        std::uint16_t paragraphs;
        bool granted;
    };
    const pool_case cases[] = {
        {640, 11520, true}, {640, 0x7FFF, true}, {640, 0x8000, false},  // 512 KiB free less a header
        {308, 11520, false}, {309, 11520, true}, {200, 4000, true},     {200, 11520, false},
        {0, 1, false},      {100, 1, false},
    };
    for (const pool_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kib << " KiB, " << c.paragraphs << " paragraphs");
        fresh_machine(c.kib);
        std::uint16_t segment = dos_allocate(c.paragraphs);
        EXPECT_EQ(segment != 0, c.granted);
    }
}

TEST(MemoryPool, BlocksDoNotOverlapAndStayBelowVideoMemory)
{
    fresh_machine(640);
    std::uint16_t a = dos_allocate(11520);
    std::uint16_t b = dos_allocate(4000);
    std::uint16_t c = dos_allocate(0x7FFF);  // more than is left
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_GE(b, a + 11520);
    EXPECT_LE(b + 4000, 0xA000);
    EXPECT_GE(a, 0x2000);  // above DOS and the program's own 64 KiB
}

}  // namespace
