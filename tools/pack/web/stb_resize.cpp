// stb's resampler, compiled in: the native build links Debian's libstb,
// which the web build cannot.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
