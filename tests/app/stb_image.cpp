// The one definition of the PNG reader the display tests share.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
