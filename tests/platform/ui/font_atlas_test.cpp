// The interface's font atlas holds every character the game's texts use.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/ui/font_atlas.h"
#include "platform/ui/text_chars.h"

namespace fp {
namespace {

// Four digits is a minimum, not a width: U'A' prints as U+0041, while a code point above U+FFFF
// takes five or more. Even eight hex digits with the prefix and the terminating null need 11
// bytes, so the 16-byte buffer cannot cut a value short.
std::string Hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

std::string List(const std::vector<char32_t>& missing) {
  std::string out;
  // Stops after 40 entries so that a missing font block does not flood the log. The caller prints
  // the full count itself, because this list does not say that it was cut.
  for (size_t i = 0; i < missing.size() && i < 40; ++i) out += Hex(missing[i]) + " ";
  return out;
}

class FontAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A skip raised in SetUp also keeps the test body from running, so the tests below can rely on
    // fonts being filled in.
    if (!UiFontAtlas::FindFonts(fonts, error)) GTEST_SKIP() << error;
  }
  UiFontAtlas::Sources fonts;
};

TEST_F(FontAtlasTest, EveryCharacterOfTheTextTablesIsInTheAtlas) {
  const std::filesystem::path data = FOOTPLATE_SOURCE_DATA_DIR;
  if (!std::filesystem::is_directory(data / "i18n"))
    GTEST_SKIP() << "no text tables in " << (data / "i18n").string() << " yet";
  std::set<char32_t> chars;
  std::string error;
  ASSERT_TRUE(CollectTextCharacters({data / "i18n", data / "descriptions"}, chars, error)) << error;
  // With an empty set nothing could be missing, and the check below would pass without testing
  // anything.
  ASSERT_FALSE(chars.empty());
  UiFontAtlas atlas;
  ASSERT_TRUE(atlas.Build(fonts, chars, error)) << error;
  const std::vector<char32_t> missing = atlas.Missing(chars);
  EXPECT_TRUE(missing.empty()) << missing.size() << " characters have no glyph: " << List(missing);
}

TEST_F(FontAtlasTest, LatinPolishCyrillicAndTheTextsChineseAreBaked) {
  // Polish and Russian come from the fixed blocks; Chinese only when a text uses it.
  const std::u32string texts = DecodeUtf8("机车速度");
  UiFontAtlas atlas;
  std::string error;
  // Only the four Chinese characters are handed over, so the other letters and signs checked below
  // have to come from what Build adds by itself.
  ASSERT_TRUE(atlas.Build(fonts, std::set<char32_t>(texts.begin(), texts.end()), error)) << error;
  const std::u32string expected = DecodeUtf8("Aé ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ Ёё Жж Щщ Ѣ — … € 机车速度 。，");
  std::set<char32_t> want(expected.begin(), expected.end());
  EXPECT_TRUE(atlas.Missing(want).empty()) << List(atlas.Missing(want));
  EXPECT_FALSE(atlas.HasGlyph(U'站')) << "Chinese the texts do not use stays out of the atlas";
  EXPECT_LE(atlas.width(), 4096);

  // Only the new character is passed, yet U'机' from the first Build must still be there
  // afterwards: Rebuild adds to the earlier characters and does not replace them.
  ASSERT_TRUE(atlas.Rebuild({U'站'}, error)) << error;
  EXPECT_TRUE(atlas.HasGlyph(U'站'));
  EXPECT_TRUE(atlas.HasGlyph(U'机'));
}

TEST(FontAtlas, MissingFontFileIsReported) {
  UiFontAtlas atlas;
  std::string error;
  EXPECT_FALSE(atlas.Build({"/nonexistent/DejaVuSans.ttf", "/nonexistent/wqy.ttc"}, {}, error));
  EXPECT_NE(error.find("/nonexistent/DejaVuSans.ttf"), std::string::npos) << error;
}

}  // namespace
}  // namespace fp
