#include "exif_orientation.h"

#include <cstring>
#include <libexif/exif-data.h>
#include <memory>

namespace pack {

namespace {

constexpr char exif_header[] = "Exif\0";  // with the string's own end, six bytes
constexpr std::size_t exif_header_size = 6;

struct exif_releaser {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

bool is_exif_segment(const std::uint8_t* data, std::size_t size)
{
    return size >= exif_header_size && std::memcmp(data, exif_header, exif_header_size) == 0;
}

orientation exif_orientation(const std::uint8_t* data, std::size_t size)
{
    if (!is_exif_segment(data, size)) return 1;
    const std::unique_ptr<ExifData, exif_releaser> exif(exif_data_new());
    if (!exif) return 1;
    // Only read: the library would otherwise add the tags the standard
    // requires and rewrite maker notes.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(exif.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(exif.get(), data, unsigned(size));
    const ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return 1;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
    return value >= 1 && value <= 8 ? value : 1;
}

}  // namespace pack
