// UiFontAtlas: the interface's glyphs, baked from DejaVu Sans (Latin, Polish, Cyrillic) with
// WenQuanYi Micro Hei merged in for Chinese and anything else DejaVu lacks. The Chinese part
// holds only the characters the game's texts use (plus CJK punctuation): the whole Chinese
// range would make a huge atlas and a slow start.
//
// Building needs no GL context; the painter uploads the baked pixels.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fp {

class UiFontAtlas {
 public:
  // The font files used.
  struct Sources {
    std::filesystem::path latin;  // DejaVuSans.ttf
    std::filesystem::path cjk;    // wqy-microhei.ttc
  };

  UiFontAtlas();
  ~UiFontAtlas();
  UiFontAtlas(const UiFontAtlas&) = delete;
  UiFontAtlas& operator=(const UiFontAtlas&) = delete;

  // Looks for the fonts in the shipped data's fonts/ folder, then in Debian's font folders.
  static bool FindFonts(Sources& out, std::string& error);

  // Bakes the fixed Latin and Cyrillic blocks plus every character of textCharacters, at
  // pixelSize (text is drawn at any size from it). False with a message when a font is missing.
  bool Build(const Sources& fonts, const std::set<char32_t>& textCharacters, std::string& error,
             float pixelSize = 32.0f);
  // Adds characters found at run time (a text no table held) and bakes again.
  bool Rebuild(const std::set<char32_t>& moreCharacters, std::string& error);

  // The atlas has a real glyph (not the fallback) for the character.
  bool HasGlyph(char32_t c) const;
  // Characters of the set that have no glyph.
  std::vector<char32_t> Missing(const std::set<char32_t>& characters) const;
  bool built() const { return built_; }
  float pixelSize() const { return pixelSize_; }
  // Baked texture size in pixels.
  int width() const;
  int height() const;

  // The ImGui atlas (an ImFontAtlas*), for the painter only.
  void* native() const { return atlas_; }

 private:
  bool BuildNow(std::string& error);

  void* atlas_ = nullptr;
  Sources fonts_;
  std::set<char32_t> chars_;
  std::vector<unsigned short> latinRanges_, cjkRanges_;
  float pixelSize_ = 32.0f;
  bool built_ = false;
};

}  // namespace fp
