// The page's canvas as the virtual PC's screen.
#pragma once
#include <memory>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

std::unique_ptr<display> make_canvas_display();

}  // namespace virtual_pc
