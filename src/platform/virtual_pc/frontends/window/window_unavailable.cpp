// Built when SDL2 is not there: the window cannot be shown.
#include "platform/virtual_pc/frontends/frontends.h"

namespace virtual_pc {

front_end make_window_front_end(const window_options&, std::string& error)
{
    error = "the window display is not available: plovent was built without SDL2";
    return {};
}

}  // namespace virtual_pc
