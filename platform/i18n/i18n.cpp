/*
 * Serves interface text from one language table held in process-wide state. Lookups first go
 * through EnsureLoaded, which loads English by way of SetLanguage when no table is present yet.
 * SetLanguage finds the folder with TableDir, has LoadTable read and check the file, and only then
 * replaces the code and the table together, so a failed switch leaves the former language in use.
 * The state has no lock, so calls must not overlap on different threads.
 */
#include "platform/i18n/i18n.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp {

namespace {

// The Russian name starts with a Latin P: the dropdown screen's entries are spelled that way
// and it matches the name exactly.
const std::vector<Language> kLanguages = {{"en", "English"},        {"de", "Deutsch"},
                                          {"pl", "Polski"},         {"fr", "Fran\u00e7ais"},
                                          {"es", "Espa\u00f1ol"},   {"it", "Italiano"},
                                          {"pt", "Portugu\u00eas"}, {"ru", "P\u0443\u0441\u0441\u043a\u0438\u0439"},
                                          {"zh", "\u4e2d\u6587"}};

struct State {
  std::string code;  // empty until the first table is loaded
  TextTable table;
  std::set<std::string, std::less<>> warned;
  std::filesystem::path dir;
  // Stops each later lookup from reading the file and logging the error again. SetLanguage ignores
  // this flag, so an explicit switch can still succeed.
  bool englishFailed = false;
};
State& S() {
  static State s;
  return s;
}

// Loads English once when nothing is loaded yet; without it every text shows its key.
void EnsureLoaded() {
  State& s = S();
  if (!s.code.empty() || s.englishFailed) return;
  // SetLanguage must not call Text or CurrentLanguage: the flag is set only after it returns, so
  // they would come back here without end.
  if (!I18n::SetLanguage("en")) s.englishFailed = true;
}

bool LooksLikeKey(const std::string& key) {
  // Only the first dot counts: "Menu.Start" and "A.B.C" pass, while ".Start" and "Menu." fail
  // because one side is empty.
  const auto dot = key.find('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < key.size();
}

}  // namespace

const std::vector<Language>& I18n::Languages() { return kLanguages; }

bool I18n::IsSupported(std::string_view code) {
  for (const auto& l : kLanguages)
    if (l.Code == code) return true;
  return false;
}

std::string I18n::CurrentLanguage() {
  EnsureLoaded();
  // After a failed English load the code is still empty, yet callers get "en".
  return S().code.empty() ? "en" : S().code;
}

std::string I18n::CurrentNativeName() {
  const std::string code = CurrentLanguage();
  for (const auto& l : kLanguages)
    if (l.Code == code) return l.NativeName;
  return code;
}

std::filesystem::path I18n::TableDir() {
  if (!S().dir.empty()) return S().dir;
  const auto assets = Paths::AssetDir();
  return assets.empty() ? std::filesystem::path() : assets / "i18n";
}

// Does not reload: the folder takes effect at the next load, and SetLanguage skips loading for the
// code already current.
void I18n::SetTableDir(std::filesystem::path dir) { S().dir = std::move(dir); }

bool I18n::LoadTable(const std::filesystem::path& file, TextTable& out, std::string& error) {
  std::string problem;
  const std::optional<std::string> text = ReadDataFile(file, kMostDataFileBytes, "language table", problem);
  if (!text) {
    error = file.string() + ": " + problem;
    return false;
  }
  std::optional<nlohmann::json> parsed = ParseJsonText(*text, problem);
  if (!parsed) {
    error = file.string() + ": " + problem;
    return false;
  }
  const nlohmann::json doc = std::move(*parsed);
  if (!doc.is_object()) {
    error = file.string() + ": expected one object of text keys";
    return false;
  }
  // Filled apart from out, so one bad entry rejects the whole file and leaves the caller's table
  // untouched.
  TextTable table;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!LooksLikeKey(it.key())) {
      error = file.string() + ": \"" + it.key() + "\" is not a text key (Area.Name)";
      return false;
    }
    if (!it.value().is_string()) {
      error = file.string() + ": the text of \"" + it.key() + "\" is not a string";
      return false;
    }
    table.emplace(it.key(), it.value().get<std::string>());
  }
  out = std::move(table);
  return true;
}

bool I18n::SetLanguage(std::string_view code) {
  if (!IsSupported(code)) {
    Log::Warning("I18n has no language \"" + std::string(code) + "\"");
    return false;
  }
  State& s = S();
  if (s.code == code) return true;
  const auto dir = TableDir();
  if (dir.empty()) {
    Log::Error("I18n cannot load \"" + std::string(code) + "\": " + Paths::AssetDirProblem());
    return false;
  }
  TextTable table;
  std::string error;
  if (!LoadTable(dir / (std::string(code) + ".json"), table, error)) {
    Log::Error("I18n: " + error);
    return false;
  }
  s.code = std::string(code);
  s.table = std::move(table);
  // A key missing in one language may be present in the next; warn again after a switch.
  s.warned.clear();
  return true;
}

std::string I18n::Fill(std::string text, std::string_view name, const std::string& value) {
  const std::string token = "{" + std::string(name) + "}";
  // The search resumes behind the inserted value. Filling "Next: {station}" with "{station} B"
  // replaces at 6 and goes on at 17, the end; resuming at 6 would match the inserted token
  // forever.
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

std::string I18n::Text(std::string_view key) {
  EnsureLoaded();
  State& s = S();
  if (auto it = s.table.find(key); it != s.table.end()) return it->second;
  // insert reports true only for a key not yet in the set, which limits the warning to one per key
  // until the language changes.
  if (s.warned.insert(std::string(key)).second)
    Log::Warning("I18n found no text for \"" + std::string(key) + "\" in \"" + CurrentLanguage() + "\"");
  return std::string(key);
}

bool I18n::HasText(std::string_view key) {
  EnsureLoaded();
  return S().table.count(key) > 0;
}

std::string I18n::LanguageOfLocale(std::string_view locale) {
  // With no separator end is npos and substr takes the whole string. "PT-BR" is cut to "PT", then
  // lowered to "pt".
  const auto end = locale.find_first_of("_.@-");
  std::string lang(locale.substr(0, end));
  for (char& c : lang)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return IsSupported(lang) ? lang : std::string();
}

std::string I18n::DeviceLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    // Unset and empty variables are both passed over, but an unsupported value ends the search:
    // LC_ALL=C with LANG=de_DE gives "en".
    if (!value || !*value) continue;
    const std::string lang = LanguageOfLocale(value);
    return lang.empty() ? "en" : lang;
  }
  return "en";
}

void I18n::Reset() {
  State& s = S();
  s.code.clear();
  s.table.clear();
  s.warned.clear();
  // Drops the folder override too, so SetTableDir has to come after Reset.
  s.dir.clear();
  s.englishFailed = false;
}

}  // namespace fp
