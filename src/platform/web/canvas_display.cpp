// Each presented screen goes to the page as 320 x 200 RGBA pixels, which
// it puts on its canvas; the presenter sends one only when video memory
// or the DAC changed, so the page draws only on change.
#include "platform/web/canvas_display.h"

#include <emscripten.h>

#include "platform/virtual_pc/machine/screen_pixels.h"

namespace {

EM_JS(void, page_show_screen, (const std::uint8_t* rgba, int bytes, double tick), {
    Module.page.showScreen(HEAPU8.subarray(rgba, rgba + bytes), tick);
});

EM_JS(void, page_graphics, (int on), { Module.page.graphics(on != 0); });

class canvas_display final : public virtual_pc::display {
public:
    void enter_graphics() override { page_graphics(1); }
    void leave_graphics() override { page_graphics(0); }
    void present(const virtual_pc::screen_view& screen) override
    {
        virtual_pc::screen_to_rgba(screen, pixels_);
        page_show_screen(pixels_.data(), (int)pixels_.size(), (double)screen.tick);
    }

private:
    virtual_pc::rgba_screen pixels_{};
};

}  // namespace

namespace virtual_pc {

std::unique_ptr<display> make_canvas_display() { return std::make_unique<canvas_display>(); }

}  // namespace virtual_pc
