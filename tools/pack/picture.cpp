#include "picture.h"

#include <algorithm>

namespace pack {

picture join_frames(const std::vector<frame>& frames)
{
    picture out;
    out.reserve(picture_bytes);
    for (const frame& f : frames) out.insert(out.end(), f.begin(), f.end());
    return out;
}

}  // namespace pack
