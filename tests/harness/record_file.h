// The file a run's child writes its results into: tagged records of bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plovent_test {

enum class record_tag : std::uint8_t {
    exit_status,
    end_tick,
    standard_output,
    standard_error,
    console,
    initial_mode,
    mode_switch,   // from, to, then a screen
    screen,        // tick (8 bytes), 64,000 bytes of video memory, 768 of DAC
    allocation,    // paragraphs, segment (2 bytes each)
    memory,
};

struct record {
    record_tag tag;
    std::string bytes;
};

class record_writer {
public:
    void add(record_tag tag, std::string_view bytes);
    bool write_to(const std::string& path) const;

private:
    std::string data_;
};

std::vector<record> read_records(const std::string& path);

// Fixed-width little-endian numbers inside records.
void put_number(std::string& out, std::uint64_t value, int bytes);
std::uint64_t get_number(std::string_view in, std::size_t at, int bytes);

}  // namespace plovent_test
