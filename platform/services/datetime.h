// Local dates and times in the user's culture: the short date the menu stores, the long time of
// the driving screen's clock and the "MMMM dd yyyy" date of the tickets.
//
// Cultures come from our own tables (one per language, with a few regional variants), picked by
// the locale environment string. We do not ask the C library: a machine (or a phone) need not
// have its locales generated, and the stored short date must read back the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fp {

// A calendar date and a wall-clock time, local to the device.
struct LocalDateTime {
  int Year = 1970, Month = 1, Day = 1;  // Month 1..12
  int Hour = 0, Minute = 0, Second = 0;

  // Days since 1970-01-01 of the date part (negative before).
  int64_t DayNumber() const;
  // The date of a day number, at midnight.
  static LocalDateTime FromDayNumber(int64_t days);
  bool operator==(const LocalDateTime&) const = default;
};

// The date and time `seconds` later (whole seconds; negative goes back).
LocalDateTime AddSeconds(const LocalDateTime& when, double seconds);
// Reads "YYYY-MM-DD HH:MM:SS"; false (out untouched) when it does not fit or is not a real moment.
bool ParseDateTime(std::string_view text, LocalDateTime& out);

// The formats of one culture.
struct Culture {
  std::string Name;              // "en-US", "de-DE", ...
  std::string Language;          // "en", "de", ...
  std::string ShortDatePattern;  // "M/d/yyyy"
  std::string LongTimePattern;   // "h:mm:ss tt"
};

// The culture of a locale string ("de_DE.UTF-8", "en_GB", "pt_BR"); en-US for anything we do not
// know ("C", "POSIX", empty).
Culture CultureOfLocale(std::string_view locale);
// The culture for dates from the environment: LC_ALL, else LC_TIME, else LANG.
Culture CultureFromEnvironment();

// Formats with the .NET-style patterns the culture tables use: d dd M MM MMM MMMM yy yyyy
// h hh H HH m mm s ss tt, 'quoted' literals; other characters stand for themselves. Month names
// take the genitive form where the language has one and the pattern has a day (Polish, Russian).
std::string FormatDateTime(const LocalDateTime& when, std::string_view pattern, const Culture& culture);
// The culture's short date ("3/7/2024", "07.03.2024").
std::string ShortDate(const LocalDateTime& when, const Culture& culture);
// The culture's long time ("3:04:05 PM", "15:04:05").
std::string LongTime(const LocalDateTime& when, const Culture& culture);
// The tickets' date: full month name, two-digit day, four-digit year ("March 07 2024").
std::string TicketDate(const LocalDateTime& when, const Culture& culture);
// Reads a short date back in the culture's pattern; false (out untouched) when it does not fit
// or is not a real date.
bool ParseShortDate(std::string_view text, const Culture& culture, LocalDateTime& out);
// The full month name (1..12), nominative, in the culture's language.
std::string MonthName(int month, const Culture& culture);

}  // namespace fp
