// Localisation: the languages the game speaks, the current one, and text by text key.
//
// Tables are data/i18n/<code>.json under the asset folder: one flat JSON object from text key
// ("Menu.Start") to text. English is the reference table; every other table holds the same keys.
// A key the current table lacks shows as the key itself, with one warning per key.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

// A language the game ships: its code and its name as the settings screens show it.
struct Language {
  std::string Code;        // "en", "de", ...
  std::string NativeName;  // "English", "Deutsch", ...
};

// A table read from a file: text key -> text.
using TextTable = std::map<std::string, std::string, std::less<>>;

// I18n: process-wide, like the settings it follows. The first text asked for loads English.
class I18n {
 public:
  // Every supported language, in the order the settings screens cycle through them.
  static const std::vector<Language>& Languages();
  // True when the code is one of Languages().
  static bool IsSupported(std::string_view code);
  // The current language's code.
  static std::string CurrentLanguage();
  // The current language's native name.
  static std::string CurrentNativeName();
  // Switches to a supported language and loads its table; false (and no change) for an
  // unsupported code or an unreadable table, with the reason in the log.
  static bool SetLanguage(std::string_view code);
  // The text of a key in the current language; the key itself when the table lacks it.
  static std::string Text(std::string_view key);
  // True when the current table has the key.
  static bool HasText(std::string_view key);
  // text with every "{name}" in it replaced by value ("Next: {station}").
  static std::string Fill(std::string text, std::string_view name, const std::string& value);

  // The device's language from the locale environment (LC_ALL, else LC_MESSAGES, else LANG;
  // the first one set decides), when supported; "en" otherwise.
  static std::string DeviceLanguage();
  // The language code of a locale string ("de_DE.UTF-8" -> "de", "zh-Hans" -> "zh") when
  // supported; empty otherwise ("C" and "POSIX" included).
  static std::string LanguageOfLocale(std::string_view locale);

  // Where the tables are read from: <asset dir>/i18n unless set (tests point it elsewhere).
  static std::filesystem::path TableDir();
  static void SetTableDir(std::filesystem::path dir);
  // Reads one table file. False with "FILE: message" for a missing file, bad JSON, a value that
  // is not a string or a key that is not Area.Name.
  static bool LoadTable(const std::filesystem::path& file, TextTable& out, std::string& error);
  // Forgets the loaded table, the warnings given and the table folder; back to English on the
  // next text. For tests.
  static void Reset();
};

}  // namespace fp
