/*
 * Turns UTF-8 text into code points and gathers the distinct ones found in JSON text tables. A
 * folder scan reads its files one by one, parses each, walks the values recursively and decodes
 * every string into one caller-owned set. That set is only added to, so several calls can build it
 * up.
 */
#include "platform/ui/text_chars.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/paths.h"

namespace fp {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= text.size() ||
          (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      // Step over the lead byte alone, so a good character behind it survives: E2 41 gives U+FFFD,
      // then 'A'. A cut-off E2 82 gives two U+FFFD.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::size_t CountCodepoints(std::string_view text) { return DecodeUtf8(text).size(); }

namespace {
void Walk(const nlohmann::json& j, std::set<char32_t>& out) {
  if (j.is_string()) {
    for (char32_t c : DecodeUtf8(j.get_ref<const std::string&>())) out.insert(c);
  } else if (j.is_structured()) {
    // Iterating an object yields its values, so keys are not collected.
    for (const auto& item : j) Walk(item, out);
  }
}
}  // namespace

bool CollectJsonCharacters(std::string_view json, std::set<char32_t>& out, std::string& error) {
  // With exceptions off, bad input comes back as a discarded value instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  Walk(doc, out);
  return true;
}

bool CollectTextCharacters(const std::vector<std::filesystem::path>& folders, std::set<char32_t>& out,
                           std::string& error) {
  bool ok = true;
  for (const auto& folder : folders) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the file named in the error the same on each
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::string problem;
      const std::optional<std::string> text = ReadDataFile(file, kMostDataFileBytes, "text table", problem);
      if (!text || !CollectJsonCharacters(*text, out, problem)) {
        // Keeps the first failure's message while later files are still read.
        if (ok) error = file.string() + ": " + problem;
        ok = false;
      }
    }
  }
  return ok;
}

std::vector<std::filesystem::path> ShippedTextFolders() {
  const std::filesystem::path data = Paths::AssetDir();
  // Without an asset folder the list is empty, and collecting from it succeeds with nothing added.
  if (data.empty()) return {};
  return {data / "i18n", data / "descriptions"};
}

}  // namespace fp
