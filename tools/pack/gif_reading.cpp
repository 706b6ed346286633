#include "gif_reading.h"

#include "failure.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <new>
#include <string>

namespace pack {

namespace {

struct memory_reader {
    const bytes& file;
    std::size_t at = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* in = static_cast<memory_reader*>(gif->UserData);
    const std::size_t count = std::min(std::size_t(std::max(wanted, 0)), in->file.size() - in->at);
    std::memcpy(out, in->file.data() + in->at, count);
    in->at += count;
    return int(count);
}

struct gif_closer {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// A frame's place on the canvas, clipped to it.
struct rectangle {
    int left = 0, top = 0, width = 0, height = 0;
};

rectangle clipped(const GifImageDesc& d, int canvas_width, int canvas_height)
{
    const int left = std::clamp(d.Left, 0, canvas_width), top = std::clamp(d.Top, 0, canvas_height);
    const int right = std::clamp(d.Left + std::max(d.Width, 0), 0, canvas_width);
    const int bottom = std::clamp(d.Top + std::max(d.Height, 0), 0, canvas_height);
    return {left, top, right - left, bottom - top};
}

class gif_composer {
public:
    gif_composer(const std::string& name, const bytes& file, const image_limits& limits)
        : name_(name), limits_(limits), reader_{file}
    {
        int error = 0;
        gif_.reset(DGifOpen(&reader_, read_from_memory, &error));
        if (!gif_) fail(error);
        check_image_size(name, gif_->SWidth, gif_->SHeight, limits);
        canvas_.width = gif_->SWidth;
        canvas_.height = gif_->SHeight;
        canvas_.pixels.assign(std::size_t(canvas_.width) * std::size_t(canvas_.height) * 4, 0);
    }

    int compose(int last_needed, const std::function<void(int, const rgba_view&)>& take)
    {
        int frames = 0;
        try {
            GraphicsControlBlock control = no_control();
            for (;;) {
                GifRecordType record;
                if (DGifGetRecordType(gif_.get(), &record) == GIF_ERROR) {
                    // A file cut short after a whole frame has lost only its
                    // trailer: the frames before are kept, as viewers keep them.
                    if (frames > 0 && gif_->Error == D_GIF_ERR_READ_FAILED) return frames;
                    fail(gif_->Error);
                }
                switch (record) {
                case IMAGE_DESC_RECORD_TYPE:
                    in_frame_ = true;
                    if (DGifGetImageDesc(gif_.get()) == GIF_ERROR) fail(gif_->Error);
                    forget_saved_images();
                    if (frames <= last_needed) {
                        // Decoding costs what the frame says it holds, on
                        // the screen or off it: a 65535 x 65535 frame on a
                        // 1 x 1 screen would take seconds for one pixel.
                        if (gif_->Image.Width > 0 && gif_->Image.Height > 0)
                            check_image_size(name_, gif_->Image.Width, gif_->Image.Height, limits_);
                        draw_frame(control);
                        take(frames, canvas_.view());
                    } else {
                        skip_pixels();
                    }
                    ++frames;
                    in_frame_ = false;
                    control = no_control();
                    break;
                case EXTENSION_RECORD_TYPE: read_extension(control); break;
                case TERMINATE_RECORD_TYPE: return frames;
                default: break;
                }
            }
        } catch (const failure&) {
            // Once every frame needed is drawn the rest are only counted: a
            // damaged tail ends the count instead of the whole run.
            if (frames > last_needed) return frames;
            throw;
        }
    }

private:
    static GraphicsControlBlock no_control() { return {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR}; }

    [[noreturn]] void fail(int error) const
    {
        if (error == D_GIF_ERR_NOT_ENOUGH_MEM) throw std::bad_alloc();
        throw failure(status_bad_input, name_ + ": cannot decode GIF image: " + what_is_wrong(error));
    }

    // giflib says "Failed to read from given file" both for a file that
    // ends too soon and for a frame whose LZW code size, the byte just
    // read, is more than 8 bits.
    std::string what_is_wrong(int error) const
    {
        if (error == D_GIF_ERR_READ_FAILED) {
            if (reader_.at >= reader_.file.size())
                return in_frame_ ? "the file ends in the middle of a frame" : "the file ends too soon";
            if (reader_.at > 0 && reader_.file[reader_.at - 1] > 8)
                return "a frame's LZW code size is " + std::to_string(reader_.file[reader_.at - 1]) +
                       " bits, more than 8";
        }
        const char* reason = GifErrorString(error);
        return reason ? reason : "error " + std::to_string(error);
    }

    void read_extension(GraphicsControlBlock& control)
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_.get(), &code, &block) == GIF_ERROR) fail(gif_->Error);
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) DGifExtensionToGCB(block[0], block + 1, &control);
        while (block) {
            if (DGifGetExtensionNext(gif_.get(), &block) == GIF_ERROR) fail(gif_->Error);
        }
    }

    // giflib keeps a record of every frame it has read, for reading a whole
    // file at once; read a frame at a time, the records only pile up (a GIF
    // of a million one-pixel frames would keep a million). Each is dropped
    // as soon as it is made.
    void forget_saved_images()
    {
        GifFreeSavedImages(gif_.get());
        gif_->ImageCount = 0;
    }

    void skip_pixels()
    {
        int code_size = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_.get(), &code_size, &block) == GIF_ERROR) fail(gif_->Error);
        while (block) {
            if (DGifGetCodeNext(gif_.get(), &block) == GIF_ERROR) fail(gif_->Error);
        }
    }

    // Undoes what the frame before asked to be undone once it had been shown.
    void dispose_of_previous()
    {
        if (previous_disposal_ == DISPOSE_BACKGROUND) {
            for (int y = previous_area_.top; y < previous_area_.top + previous_area_.height; ++y)
                std::fill_n(pixel(previous_area_.left, y), std::size_t(previous_area_.width) * 4, 0);
        } else if (previous_disposal_ == DISPOSE_PREVIOUS) {
            for (int y = 0; y < previous_area_.height; ++y)
                std::copy_n(saved_.data() + std::size_t(y) * std::size_t(previous_area_.width) * 4,
                            std::size_t(previous_area_.width) * 4, pixel(previous_area_.left, previous_area_.top + y));
        }
    }

    void save_area(const rectangle& area)
    {
        saved_.resize(std::size_t(area.width) * std::size_t(area.height) * 4);
        for (int y = 0; y < area.height; ++y)
            std::copy_n(pixel(area.left, area.top + y), std::size_t(area.width) * 4,
                        saved_.data() + std::size_t(y) * std::size_t(area.width) * 4);
    }

    std::uint8_t* pixel(int x, int y)
    {
        return canvas_.pixels.data() + (std::size_t(y) * std::size_t(canvas_.width) + std::size_t(x)) * 4;
    }

    void draw_frame(const GraphicsControlBlock& control)
    {
        const GifImageDesc& desc = gif_->Image;
        const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
        if (!colours) throw failure(status_bad_input, name_ + ": cannot decode GIF image: a frame has no colour table");
        dispose_of_previous();
        const rectangle area = clipped(desc, canvas_.width, canvas_.height);
        if (control.DisposalMode == DISPOSE_PREVIOUS) save_area(area);
        previous_disposal_ = control.DisposalMode;
        previous_area_ = area;

        const int width = std::max(desc.Width, 0), height = std::max(desc.Height, 0);
        if (width == 0 || height == 0) {
            skip_pixels();
            return;
        }
        row_.resize(std::size_t(width));
        // Interlaced rows arrive in four passes: every 8th row from 0, every
        // 8th from 4, every 4th from 2, every 2nd from 1.
        static const int pass_start[] = {0, 4, 2, 1}, pass_step[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = desc.Interlace ? pass_start[pass] : 0, step = desc.Interlace ? pass_step[pass] : 1;
            for (int y = start; y < height; y += step) {
                if (DGifGetLine(gif_.get(), row_.data(), width) == GIF_ERROR) fail(gif_->Error);
                draw_row(desc, area, desc.Top + y, colours, control.TransparentColor);
            }
        }
    }

    void draw_row(const GifImageDesc& desc, const rectangle& area, int y, const ColorMapObject* colours,
                  int transparent)
    {
        if (y < area.top || y >= area.top + area.height) return;
        std::uint8_t* out = pixel(area.left, y);
        for (int x = area.left; x < area.left + area.width; ++x, out += 4) {
            const int index = row_[std::size_t(x - desc.Left)];
            if (index == transparent) continue;
            // An index past the colour table has no colour: drawn black.
            const GifColorType c = index < colours->ColorCount ? colours->Colors[index] : GifColorType{0, 0, 0};
            out[0] = c.Red;
            out[1] = c.Green;
            out[2] = c.Blue;
            out[3] = 255;
        }
    }

    std::string name_;
    image_limits limits_;
    memory_reader reader_;
    bool in_frame_ = false;  // between a frame's descriptor and its last pixel
    std::unique_ptr<GifFileType, gif_closer> gif_;
    rgba_image canvas_;
    std::vector<std::uint8_t> saved_;  // the area under a frame to be restored
    std::vector<GifPixelType> row_;
    int previous_disposal_ = DISPOSAL_UNSPECIFIED;
    rectangle previous_area_;
};

}  // namespace

int compose_gif_frames(const std::string& name, const bytes& file, const image_limits& limits, int last_needed,
                       const std::function<void(int, const rgba_view&)>& take)
{
    gif_composer composer(name, file, limits);
    return composer.compose(last_needed, take);
}

}  // namespace pack
