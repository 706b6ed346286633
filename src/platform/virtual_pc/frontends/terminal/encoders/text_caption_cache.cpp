/*
 * Remembers the captions laid out for recent screens, so that a screen seen again costs a lookup.
 * It works in two stages: the runs, kept while a digest of what they were found from stays the
 * same, and under them a few placements told apart by their `other_row` flags. `place` and
 * `fingerprint` share one lookup, so asking both about a screen lays it out once.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/text_caption_cache.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "platform/virtual_pc/machine/screen_fingerprint.h"

namespace virtual_pc {

namespace {

// What the runs were found from: the characters, and the DAC with the
// pixels of each area read (the DAC alone where none was).
std::uint64_t runs_digest(const screen_view& screen, const std::vector<screen_area>& areas)
{
    // Reads through `screen.text`, so callers must have checked that it is not null.
    std::uint64_t h = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(screen.text->data()), sizeof(*screen.text)));
    if (areas.empty()) h ^= area_fingerprint(screen, 0, 0, 0, 0);
    // Multiplying before each xor makes the order of the areas count and keeps two equal
    // fingerprints from cancelling out.
    for (const screen_area& a : areas)
        h = (h * 0x9E3779B97F4A7C15ull) ^ area_fingerprint(screen, a.x0, a.y0, a.x1, a.y1);
    return h;
}

}  // namespace

text_caption_cache::text_caption_cache(int columns, int rows) : columns_(columns), rows_(rows)
{
    kept_.reserve(kept_placements);  // so that a kept placement never moves
    no_text_.paper.fill(-1);
    no_text_fingerprint_ = text_captions_fingerprint(no_text_);
}

void text_caption_cache::find_runs(const screen_view& screen)
{
    // The new screen is digested over the areas the last search read.
    if (have_runs_ && runs_digest(screen, runs_read_) == runs_digest_) return;
    runs_read_.clear();
    runs_ = find_caption_runs(screen, columns_, rows_, &runs_read_);
    // The search has just refilled `runs_read_`, so the digest is taken again over the new areas.
    runs_digest_ = runs_digest(screen, runs_read_);
    have_runs_ = true;
    // Placements made from the old runs must not match by their flags alone.
    kept_.clear();
}

// The reference points into `kept_`; a later call may overwrite or clear that entry.
text_caption_cache::kept_placement& text_caption_cache::find_or_place(const screen_view& screen)
{
    find_runs(screen);
    std::vector<bool> other_row = caption_rows(screen, runs_, columns_, rows_);
    ++uses_;
    for (kept_placement& k : kept_)
        if (k.other_row == other_row) {
            k.last_used = uses_;
            return k;
        }
    // When full, the entry used longest ago is overwritten: of last uses 4, 9 and 7, the one at 4.
    kept_placement& k =
        kept_.size() < kept_placements
            ? kept_.emplace_back()
            : *std::min_element(kept_.begin(), kept_.end(), [](const kept_placement& a, const kept_placement& b) {
                  return a.last_used < b.last_used;
              });
    k.captions = place_caption_runs(screen, runs_, other_row, columns_);
    k.fingerprint = text_captions_fingerprint(k.captions);
    // Moved only now, since the placement above still reads it.
    k.other_row = std::move(other_row);
    k.last_used = uses_;
    return k;
}

const text_captions& text_caption_cache::place(const screen_view& screen)
{
    return screen.text ? find_or_place(screen).captions : no_text_;
}

std::uint64_t text_caption_cache::fingerprint(const screen_view& screen)
{
    return screen.text ? find_or_place(screen).fingerprint : no_text_fingerprint_;
}

}  // namespace virtual_pc
