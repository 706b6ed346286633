// Keys typed on the page, as a key source of the virtual PC.
#pragma once
#include <memory>

#include "platform/host/display.h"

namespace vpc {

std::unique_ptr<key_source> make_page_keys();

}  // namespace vpc
