#include "platform/render/texture.h"

#include <algorithm>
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

Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, Color32(255, 255, 255, 255)) {}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Texture2D::SetPixels(const std::vector<Color32>& pixels) {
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
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return fail("no picture to write");
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail("cannot create the folder (" + ec.message() + ")");
  }
  static_assert(sizeof(Color32) == 4, "PNG rows are written straight from Color32 pixels");
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4))
    return fail("cannot write the file");
  return true;
}

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path p = folder / ("footplate-" + std::string(stamp) + ".png");
  for (int n = 2; std::filesystem::exists(p); ++n)
    p = folder / ("footplate-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return p;
}

}  // namespace fp
