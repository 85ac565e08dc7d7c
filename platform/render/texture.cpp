/*
 * Keeps a texture's pixels in memory as one row-by-row array and turns finished frames into PNG
 * files. The pixel methods rely on the array holding exactly width_ * height_ entries, which the
 * constructor sets up and SetPixels preserves. WritePng encodes the whole picture before it opens
 * the file, and reports failure by its result and an optional message. NextScreenshotPath picks a
 * free name but creates neither folder nor file.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/core/log.h"

// The writer is compiled into this file alone and kept static, so that another module compiling
// stb as well cannot clash with it at link time.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace fp {

// Sizes below 1 are raised to 1, so 0 by 5 gives five white pixels. The array is sized from the
// clamped members, which must therefore be declared before it.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, Color32(255, 255, 255, 255)) {}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
  // Rows lie end to end: in a texture 4 wide, (1, 2) is index 9.
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Texture2D::SetPixels(const std::vector<Color32>& pixels) {
  // A count that differs leaves the old pixels in place, since GetPixel and SetPixel check their
  // bounds against the size alone.
  if (pixels.size() != pixels_.size()) {
    Log::Warning("Texture2D.SetPixels got " + std::to_string(pixels.size()) + " pixels for a " +
                 std::to_string(width_) + "x" + std::to_string(height_) + " texture '" + name + "'");
    return;
  }
  pixels_ = pixels;
}

void Texture2D::Fill(Color32 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

bool WritePng(const FrameImage& image, const std::filesystem::path& path, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = path.string() + ": " + why;
    return false;
  };
  // The encoder gets a bare pointer and trusts the dimensions, so the pixel count must match them
  // first.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return fail("no picture to write");
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail("cannot create the folder (" + ec.message() + ")");
  }
  static_assert(sizeof(Color32) == 4, "PNG rows are written straight from Color32 pixels");
  // The picture is encoded in memory and written with checked calls: a full disk shows up only
  // in fwrite or fclose, and stb's own file writer reports neither.
  std::vector<unsigned char> png;
  // It captures nothing, so it converts to the plain function pointer stb takes; the vector
  // arrives through context.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4) ||
      png.empty())
    return fail("the picture could not be encoded");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail(std::string("cannot open the file (") + std::strerror(errno) + ")");
  std::string why;
  if (std::fwrite(png.data(), 1, png.size(), file) != png.size())
    why = std::string("short write (") + std::strerror(errno) + ")";
  // The first failure's reason is kept, and fclose runs regardless so that the handle is released.
  if (std::fflush(file) != 0 && why.empty()) why = std::string("cannot write the file (") + std::strerror(errno) + ")";
  if (std::fclose(file) != 0 && why.empty()) why = std::string("cannot close the file (") + std::strerror(errno) + ")";
  if (!why.empty()) {
    // A cut-off picture is no picture: leave no partial file behind (but never remove a device).
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return fail(why);
  }
  return true;
}

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path p = folder / ("footplate-" + std::string(stamp) + ".png");
  // Stamps are exact to the second; a second picture within it gets "-2", the next "-3".
  for (int n = 2; std::filesystem::exists(p); ++n)
    p = folder / ("footplate-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return p;
}

}  // namespace fp
