// Keys typed on the page, as a key source of the virtual PC.
#pragma once
#include <memory>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

std::unique_ptr<key_source> make_page_keys();

}  // namespace virtual_pc
