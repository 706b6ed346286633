// Placeholder until the recorder is built.
#include "platform/host/recorder/gif_recorder.h"

namespace vpc {

std::unique_ptr<display> make_gif_recorder(const std::string&, std::string& error)
{
    error = "recording is not available in this build";
    return nullptr;
}

}  // namespace vpc
