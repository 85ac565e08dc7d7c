// Pictures made at run time: Texture2D (liveries, decals, particle sprites) and FrameImage (a
// captured frame), with PNG writing for screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace fp {

// How a texture is sampled between texels.
enum class FilterMode { Point, Bilinear };
// What a texture shows outside 0..1.
enum class TextureWrapMode { Repeat, Clamp };

// Texture2D: RGBA8 pixels, row 0 at the bottom (texture coordinate v = 0).
class Texture2D {
 public:
  // A texture of the given size filled with opaque white.
  Texture2D(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // The texel at (x, y), y up from the bottom; out-of-range reads answer clear.
  Color32 GetPixel(int x, int y) const;
  // Sets one texel; out-of-range writes are ignored. Takes effect on screen after Apply().
  void SetPixel(int x, int y, Color32 c);
  // Replaces every texel (row-major from the bottom row); a wrong size is refused and logged.
  void SetPixels(const std::vector<Color32>& pixels);
  // Fills every texel with one colour.
  void Fill(Color32 c);
  // The texels, row-major from the bottom row.
  const std::vector<Color32>& pixels() const { return pixels_; }
  // Hands the edits to the renderer, which uploads them before the next draw.
  void Apply() { ++version_; }
  // Bumped by Apply; the renderer re-uploads when it changes.
  uint64_t version() const { return version_; }

  // Sampling between texels.
  FilterMode filterMode = FilterMode::Bilinear;
  // Sampling outside 0..1.
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  // For log lines.
  std::string name;

 private:
  int width_;
  int height_;
  std::vector<Color32> pixels_;
  uint64_t version_ = 1;
};

// FrameImage: a picture in memory, row 0 at the top (as files and screens store it).
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // width * height, row-major from the top row

  // The pixel at (x, y), y down from the top; no range check.
  Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool empty() const { return pixels.empty(); }
};

// Writes the image as a PNG, creating missing parent folders. On failure returns false and puts a
// one-line reason in *error.
bool WritePng(const FrameImage& image, const std::filesystem::path& path, std::string* error = nullptr);

// A fresh file name for a key-press screenshot in folder: footplate-YYYYMMDD-HHMMSS[-N].png,
// never one that exists already.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

}  // namespace fp
