#include <gtest/gtest.h>

#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"
#include "platform/virtual_pc/frontends/terminal/render_cache.h"

namespace virtual_pc {
namespace {

TEST(RenderCache, DropsTheLeastRecentlyUsedWhenFull)
{
    render_cache<std::string> cache(3, 1000);
    cache.put(1, "one");
    cache.put(2, "two");
    cache.put(3, "three");
    ASSERT_NE(cache.find(1), nullptr);  // 1 is now the most recent
    cache.put(4, "four");               // drops 2
    EXPECT_EQ(cache.find(2), nullptr);
    ASSERT_NE(cache.find(1), nullptr);
    EXPECT_EQ(*cache.find(1), "one");
    EXPECT_NE(cache.find(3), nullptr);
    EXPECT_EQ(cache.size(), 3u);
}

TEST(RenderCache, KeepsWithinItsBytesAndReplacesAnEntryInPlace)
{
    render_cache<std::string> cache(100, 10);
    cache.put(1, "aaaa");
    cache.put(2, "bbbb");
    cache.put(1, "cc");  // replaced: 6 bytes
    EXPECT_EQ(cache.bytes(), 6u);
    cache.put(3, "dddddd");  // 12 bytes: 2, the oldest, goes
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_EQ(*cache.find(1), "cc");
    EXPECT_EQ(cache.bytes(), 8u);
    // One rendering larger than the bound is still kept: it is the one on screen.
    cache.put(4, std::string(50, 'x'));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_NE(cache.find(4), nullptr);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

// A blocks half kept as its cells alone, to go out as its changes, holds
// no bytes to send: it still counts, or halves of random pixels would fill
// memory up to the entries' bound.
TEST(RenderCache, CountsAHalfKeptAsItsCellsAlone)
{
    rendered_part cells_only;
    cells_only.cells.assign(1000, drawn_cell{0, -1, 0});
    EXPECT_EQ(cells_only.size(), 1000 * sizeof(drawn_cell));
    render_cache<rendered_part> cache(100, 2500 * sizeof(drawn_cell));
    cache.put(1, cells_only);
    cache.put(2, cells_only);
    cache.put(3, cells_only);  // past the bytes: 1, the oldest, goes
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find(1), nullptr);
}

}  // namespace
}  // namespace virtual_pc
