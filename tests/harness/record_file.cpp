#include "record_file.h"

#include <fstream>
#include <iterator>

namespace plovent_test {

void put_number(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += (char)((value >> (8 * i)) & 0xFF);
}

std::uint64_t get_number(std::string_view in, std::size_t at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= (std::uint64_t)(unsigned char)in.at(at + i) << (8 * i);
    return v;
}

void record_writer::add(record_tag tag, std::string_view bytes)
{
    data_ += (char)tag;
    put_number(data_, bytes.size(), 8);
    data_.append(bytes);
}

bool record_writer::write_to(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out.write(data_.data(), (std::streamsize)data_.size());
    return (bool)out;
}

std::vector<record> read_records(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<record> records;
    std::size_t at = 0;
    while (at + 9 <= data.size()) {
        auto tag = (record_tag)(unsigned char)data[at];
        std::uint64_t n = get_number(data, at + 1, 8);
        at += 9;
        if (at + n > data.size()) break;
        records.push_back({tag, data.substr(at, n)});
        at += n;
    }
    return records;
}

}  // namespace plovent_test
