#include "platform/ui/font_atlas.h"

#include <imgui.h>

#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp {

namespace {
ImFontAtlas* Atlas(void* p) { return static_cast<ImFontAtlas*>(p); }

// Blocks DejaVu covers that any language of the game may need, whatever the tables say today.
constexpr ImWchar kLatinBlocks[][2] = {
    {0x0020, 0x00FF},  // Basic Latin, Latin-1
    {0x0100, 0x017F},  // Latin Extended-A (Polish, Czech, Turkish)
    {0x0400, 0x052F},  // Cyrillic and its supplement
    {0x2000, 0x206F},  // General punctuation (dashes, quotes, ellipsis)
    {0x20A0, 0x20CF},  // Currency symbols
    {0x2100, 0x215F},  // Letterlike symbols, number forms
    {0x2190, 0x21FF},  // Arrows
    {0x25A0, 0x25FF},  // Geometric shapes
};
// Always taken from the Chinese font: CJK punctuation and full-width forms.
constexpr ImWchar kCjkBlocks[][2] = {{0x3000, 0x303F}, {0xFF00, 0xFFEF}};

bool InBlocks(char32_t c) {
  for (const auto& b : kLatinBlocks)
    if (c >= b[0] && c <= b[1]) return true;
  return false;
}

// Ranges of single characters, merged where they run on; zero-terminated as ImGui wants.
void AppendRanges(const std::set<char32_t>& chars, std::vector<ImWchar>& out) {
  bool open = false;
  char32_t first = 0, last = 0;
  for (char32_t c : chars) {
    if (c == 0 || c > 0xFFFF) continue;  // ImGui's glyphs are 16-bit here
    if (open && c == last + 1) {
      last = c;
      continue;
    }
    if (open) {
      out.push_back(static_cast<ImWchar>(first));
      out.push_back(static_cast<ImWchar>(last));
    }
    first = last = c;
    open = true;
  }
  if (open) {
    out.push_back(static_cast<ImWchar>(first));
    out.push_back(static_cast<ImWchar>(last));
  }
}
}  // namespace

UiFontAtlas::UiFontAtlas() : atlas_(IM_NEW(ImFontAtlas)()) {}

UiFontAtlas::~UiFontAtlas() { IM_DELETE(Atlas(atlas_)); }

bool UiFontAtlas::FindFonts(Sources& out, std::string& error) {
  std::vector<std::filesystem::path> dirs;
  if (const auto data = Paths::AssetDir(); !data.empty()) dirs.push_back(data / "fonts");
  dirs.push_back("/usr/share/fonts/truetype/dejavu");
  dirs.push_back("/usr/share/fonts/truetype/wqy");
  auto find = [&](const char* file) -> std::filesystem::path {
    std::error_code ec;
    for (const auto& d : dirs)
      if (std::filesystem::is_regular_file(d / file, ec)) return d / file;
    return {};
  };
  out.latin = find("DejaVuSans.ttf");
  out.cjk = find("wqy-microhei.ttc");
  if (out.latin.empty() || out.cjk.empty()) {
    error = std::string("interface font ") + (out.latin.empty() ? "DejaVuSans.ttf" : "wqy-microhei.ttc") +
            " not found (install fonts-dejavu-core and fonts-wqy-microhei, or put it in the data's fonts folder)";
    return false;
  }
  return true;
}

bool UiFontAtlas::Build(const Sources& fonts, const std::set<char32_t>& textCharacters, std::string& error,
                        float pixelSize) {
  fonts_ = fonts;
  chars_ = textCharacters;
  pixelSize_ = pixelSize;
  return BuildNow(error);
}

bool UiFontAtlas::Rebuild(const std::set<char32_t>& moreCharacters, std::string& error) {
  chars_.insert(moreCharacters.begin(), moreCharacters.end());
  return BuildNow(error);
}

bool UiFontAtlas::BuildNow(std::string& error) {
  ImFontAtlas* atlas = Atlas(atlas_);
  atlas->Clear();
  built_ = false;
  for (const auto* file : {&fonts_.latin, &fonts_.cjk}) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
      error = file->string() + ": no such font file";
      return false;
    }
  }

  latinRanges_.clear();
  for (const auto& b : kLatinBlocks) {
    latinRanges_.push_back(b[0]);
    latinRanges_.push_back(b[1]);
  }
  std::set<char32_t> others;  // text characters outside the fixed blocks: DejaVu first, then WQY
  for (char32_t c : chars_)
    if (!InBlocks(c)) others.insert(c);
  AppendRanges(others, latinRanges_);
  latinRanges_.push_back(0);

  cjkRanges_.clear();
  for (const auto& b : kCjkBlocks) {
    cjkRanges_.push_back(b[0]);
    cjkRanges_.push_back(b[1]);
  }
  // Everything the texts use may come from here; ImGui keeps a glyph DejaVu already gave.
  AppendRanges(chars_, cjkRanges_);
  cjkRanges_.push_back(0);

  ImFontConfig latin;
  latin.OversampleH = 2;
  latin.OversampleV = 1;
  if (!atlas->AddFontFromFileTTF(fonts_.latin.c_str(), pixelSize_, &latin, latinRanges_.data())) {
    error = fonts_.latin.string() + ": cannot be loaded as a font";
    return false;
  }
  ImFontConfig cjk;
  cjk.MergeMode = true;
  cjk.OversampleH = 1;  // thousands of glyphs: keep the atlas small
  cjk.OversampleV = 1;
  cjk.FontNo = 0;
  if (!atlas->AddFontFromFileTTF(fonts_.cjk.c_str(), pixelSize_, &cjk, cjkRanges_.data())) {
    error = fonts_.cjk.string() + ": cannot be loaded as a font";
    return false;
  }
  atlas->TexDesiredWidth = 2048;
  if (!atlas->Build()) {
    error = "the interface font atlas could not be built";
    return false;
  }
  built_ = true;
  return true;
}

bool UiFontAtlas::HasGlyph(char32_t c) const {
  const ImFontAtlas* atlas = Atlas(atlas_);
  if (!built_ || atlas->Fonts.empty() || c > 0xFFFF) return false;
  return atlas->Fonts[0]->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

std::vector<char32_t> UiFontAtlas::Missing(const std::set<char32_t>& characters) const {
  std::vector<char32_t> out;
  for (char32_t c : characters) {
    // Line breaks and tabs are layout, not glyphs.
    if (c == U'\n' || c == U'\r' || c == U'\t') continue;
    if (!HasGlyph(c)) out.push_back(c);
  }
  return out;
}

int UiFontAtlas::width() const { return Atlas(atlas_)->TexWidth; }
int UiFontAtlas::height() const { return Atlas(atlas_)->TexHeight; }

}  // namespace fp
