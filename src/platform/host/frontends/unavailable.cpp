// Placeholder until the front ends are built: none is available.
#include "platform/host/frontends/frontends.h"

namespace vpc {

front_end make_terminal_front_end(int, const settings&, std::string& error)
{
    error = "the terminal display is not available in this build";
    return {};
}

std::unique_ptr<key_source> make_terminal_keys(int, std::string& error)
{
    error = "terminal keys are not available in this build";
    return {};
}

front_end make_window_front_end(const settings&, std::string& error)
{
    error = "the window display is not available in this build";
    return {};
}

}  // namespace vpc
