/*
 * Encodes screens through giflib and gathers the encoded bytes in buffer_, from where they go to
 * the output file in large writes. The calls run in order: create, start once for the header, then
 * put_frame and put_pause as needed, and at the end commit or abandon. gif_ is the open encoder;
 * once it is null, start, put_frame, put_pause and commit return false at once. The first failure
 * is kept in error_, and commit then abandons the file instead of naming it.
 */
#include "platform/virtual_pc/recorder/gif_file.h"

#include <cerrno>
#include <cstring>
#include <gif_lib.h>

#include "platform/virtual_pc/recorder/gif_timing.h"

namespace virtual_pc {
namespace {

// The VGA DAC holds 6 bits a colour; GIF maps hold 8.
GifColorType colour_of(const dac_registers& dac, int index)
{
    // Three registers in a row make one colour: index 5 reads registers 15, 16 and 17.
    return {dac_to_8bit(dac[index * 3]), dac_to_8bit(dac[index * 3 + 1]), dac_to_8bit(dac[index * 3 + 2])};
}

// Owns one giflib map for the length of a scope. giflib copies a map handed to it with a screen or
// image description, so this one can be freed once that call has returned. Copying is deleted
// because two owners would free the same map twice.
struct colour_map {
    explicit colour_map(const dac_registers& dac)
    {
        GifColorType colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = colour_of(dac, i);
        map = GifMakeMapObject(256, colours);
    }
    ~colour_map() { GifFreeMapObject(map); }
    colour_map(const colour_map&) = delete;
    colour_map& operator=(const colour_map&) = delete;
    ColorMapObject* map;
};

std::string reason_for(const std::string& path, const std::string& why) { return "cannot record to " + path + ": " + why; }

// giflib's bytes are gathered into writes of about this size.
constexpr std::size_t buffer_limit = 64 * 1024;

}  // namespace

std::unique_ptr<gif_file> gif_file::create(const std::string& path, std::string& error)
{
    if (path.empty()) {
        error = "cannot record: the file name is empty";
        return nullptr;
    }
    std::string why;
    auto out = native::output_file::open(path, why);
    if (!out) {
        error = reason_for(path, why);
        return nullptr;
    }
    std::unique_ptr<gif_file> file(new gif_file(path, std::move(out)));
    int gif_error = 0;
    // The object's address becomes giflib's UserData, so the object must not move while gif_ is
    // open; moving the unique_ptr leaves it in place.
    file->gif_ = EGifOpen(file.get(), take_bytes, &gif_error);
    if (file->gif_ == nullptr) {
        error = reason_for(path, GifErrorString(gif_error));
        return nullptr;
    }
    return file;
}

gif_file::gif_file(std::string path, std::unique_ptr<native::output_file> out)
    : path_(std::move(path)), out_(std::move(out))
{
}

gif_file::~gif_file() { abandon(); }

// giflib takes a return value other than count as a write error, so 0 reports a failed flush.
// Since bytes wait in the buffer, a disk error can surface in a later call than the one that
// produced them.
int gif_file::take_bytes(GifFileType* gif, const unsigned char* bytes, int count)
{
    auto* self = static_cast<gif_file*>(gif->UserData);
    self->buffer_.append(reinterpret_cast<const char*>(bytes), (std::size_t)count);
    if (self->buffer_.size() >= buffer_limit && !self->flush()) return 0;
    return count;
}

bool gif_file::flush()
{
    bool written = out_->write(buffer_);
    // Emptied even when the write failed, so the same bytes are not sent twice.
    buffer_.clear();
    return written;
}

bool gif_file::failed(const char* what, int gif_error)
{
    // Only the first failure is kept, so a later one cannot hide its cause. The public writing
    // methods set errno to 0 before they begin, so a nonzero value here arose during the current
    // operation.
    if (error_.empty()) {
        error_ = "recording to " + path_ + " failed while writing " + what + ": " + GifErrorString(gif_error);
        if (errno != 0) error_ += std::string(" (") + std::strerror(errno) + ")";
    }
    return false;
}

bool gif_file::start(const dac_registers& global_map, const gif_scale& scale)
{
    if (gif_ == nullptr) return false;
    scale_ = scale;
    errno = 0;
    colour_map map(global_map);
    // Extensions need GIF89a; giflib writes 87a unless told.
    EGifSetGifVersion(gif_, true);
    // Colour resolution 6: the DAC's 6 bits a primary. Background index 0.
    if (EGifPutScreenDesc(gif_, scale_.size().width, scale_.size().height, 6, 0, map.map) == GIF_ERROR)
        return failed("the header", gif_->Error);

    // NETSCAPE2.0 application extension: sub-block 1, loop count 0 = for ever.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop_forever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof application, application) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof loop_forever, loop_forever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR)
        return failed("the loop extension", gif_->Error);
    return true;
}

bool gif_file::put_timing(std::int64_t delay_cs, int transparent_colour)
{
    // Each image drawn over the last ("do not dispose"), shown for its delay.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // Anything above the limit is cut off here, so callers split long delays: 70,000 cs goes out
    // as 65,535 and then a pause of 4,465.
    control.DelayTime = (int)std::min(delay_cs, longest_gif_delay);
    control.TransparentColor = transparent_colour;
    GifByteType extension[4];
    std::size_t length = EGifGCBToExtension(&control, extension);
    return EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, (int)length, extension) != GIF_ERROR;
}

void gif_file::forget_local_map()
{
    // giflib 5.2.1 keeps a copy of the last image's local map and, for an
    // image without one, drops it unfreed (sanitizers/giflib_local_map_leak.cpp
    // shows it with giflib alone): free it first. Harmless where giflib
    // frees it itself.
    if (gif_->Image.ColorMap != nullptr) {
        GifFreeMapObject(gif_->Image.ColorMap);
        // Cleared so that giflib does not free the same map again.
        gif_->Image.ColorMap = nullptr;
    }
}

bool gif_file::put_frame(const screen_copy& screen, const rectangle& area, const dac_registers* local_map,
                         std::int64_t delay_cs)
{
    if (gif_ == nullptr) return false;
    errno = 0;
    if (!put_timing(delay_cs, NO_TRANSPARENT_COLOR)) return failed("a frame's timing", gif_->Error);

    std::unique_ptr<colour_map> map;
    if (local_map != nullptr) map = std::make_unique<colour_map>(*local_map);
    // From here on coordinates are recorded pixels. At 640 x 480, screen row 1 alone becomes
    // recorded rows 3 and 4, both of which source_row maps back to 1.
    const rectangle out = scale_.scaled(area);
    forget_local_map();
    if (EGifPutImageDesc(gif_, out.left, out.top, out.width, out.height, false, map ? map->map : nullptr) ==
        GIF_ERROR)
        return failed("a frame", gif_->Error);

    // giflib masks the line it is given in place: hand it a copy.
    GifPixelType line[max_record_width];
    const std::vector<int>& columns = scale_.source_columns();
    for (int y = out.top; y < out.top + out.height; ++y) {
        const std::uint8_t* row = screen.pixels.data() + scale_.source_row(y) * screen_width;
        if (scale_.is_exact()) {
            std::memcpy(line, row + out.left, (std::size_t)out.width);
        } else {
            // The column table is indexed from the picture's left edge, hence out.left + x.
            for (int x = 0; x < out.width; ++x) line[x] = row[columns[(std::size_t)(out.left + x)]];
        }
        if (EGifPutLine(gif_, line, out.width) == GIF_ERROR) return failed("a frame", gif_->Error);
    }
    return true;
}

bool gif_file::put_pause(std::int64_t delay_cs)
{
    if (gif_ == nullptr) return false;
    errno = 0;
    forget_local_map();
    if (!put_timing(delay_cs, 0) ||
        EGifPutImageDesc(gif_, 0, 0, 1, 1, false, nullptr) == GIF_ERROR)
        return failed("a pause", gif_->Error);
    // Must equal the transparent index given to put_timing, or the pixel would paint over the
    // corner of the picture.
    GifPixelType transparent = 0;
    if (EGifPutLine(gif_, &transparent, 1) == GIF_ERROR) return failed("a pause", gif_->Error);
    return true;
}

bool gif_file::commit()
{
    if (gif_ == nullptr) return false;
    errno = 0;
    int gif_error = 0;
    // Writes the trailer and frees giflib's state.
    int closed = EGifCloseFile(gif_, &gif_error);
    // giflib's state is gone, so the destructor's abandon() must not close it again.
    gif_ = nullptr;
    if (closed == GIF_ERROR) failed("the end of the file", gif_error);
    // The last bytes, trailer included, may still be in buffer_, so they are flushed before the
    // file gets its name; after an earlier failure both steps are skipped.
    if (error_.empty()) {
        flush();  // a failed write is kept for commit to report
        std::string why;
        if (!out_->commit(why)) error_ = "recording to " + path_ + " failed: " + why;
    }
    if (!error_.empty()) {
        out_->abandon();
        return false;
    }
    return true;
}

void gif_file::abandon() noexcept
{
    if (gif_ != nullptr) {
        int ignored = 0;
        // Closing serves only to free giflib's state. It still emits bytes through take_bytes, so
        // out_ is abandoned after it.
        EGifCloseFile(gif_, &ignored);
        gif_ = nullptr;
    }
    out_->abandon();
}

}  // namespace virtual_pc
