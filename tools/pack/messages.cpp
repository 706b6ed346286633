#include "messages.h"

#include "progress.h"

#include "native/visible_text.h"

#include <cstdio>
#include <unistd.h>

namespace pack {

void report(std::string_view text)
{
    end_progress();
    const std::string line = native::text_for(STDERR_FILENO, "plovent-pack: " + std::string(text)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace pack
