// Recording every presented screen into an animated GIF.
#pragma once
#include <memory>
#include <string>

#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/machine/rectangle.h"

namespace virtual_pc {

// A display that writes each presented screen to the GIF at path, with its
// true timing, as a picture of the given size (video memory's own 320 x 200
// by default). On failure (the file cannot be made), null and a reason.
std::unique_ptr<display> make_gif_recorder(const std::string& path, pixel_size size, std::string& error);
std::unique_ptr<display> make_gif_recorder(const std::string& path, std::string& error);

}  // namespace virtual_pc
