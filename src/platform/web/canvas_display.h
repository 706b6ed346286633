// The page's canvas as the virtual PC's screen.
#pragma once
#include <memory>

#include "platform/host/display.h"

namespace vpc {

std::unique_ptr<display> make_canvas_display();

}  // namespace vpc
