// giflib alone, no code of this project: an image with a local colour map,
// then one without. EGifPutImageDesc keeps a copy of an image's local map
// and, for an image with none, drops that copy without freeing it, so
// LeakSanitizer reports it (giflib 5.2.1). This is why the recorder frees
// that copy itself before each image (gif_file::forget_local_map) rather
// than leaving the leak to a suppression.
#include <gif_lib.h>

int main()
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName("/dev/null", false, &error);
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 1, 1, 1, 0, map);
    GifPixelType pixel = 0;
    for (int image = 0; image < 2; ++image) {
        EGifPutImageDesc(gif, 0, 0, 1, 1, false, image == 0 ? map : nullptr);
        EGifPutLine(gif, &pixel, 1);
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK ? 0 : 1;
}
