/*
 * Turns dates and times into text and back, using fixed tables of month names and culture
 * patterns. A locale string is first resolved to a Culture, whose Language then selects the row of
 * month names and whose patterns drive the output. FormatDateTime and ParseShortDate both read
 * patterns through WalkPattern, so writing and reading split a pattern in the same way. Calendar
 * arithmetic goes through a day count: AddSeconds converts to days and seconds, adds, and converts
 * back. The parsers fill the caller's result only after the last check has passed.
 */
#include "platform/services/datetime.h"

#include <cmath>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace fp {

namespace {

using Months = std::array<const char*, 12>;

// One row per language, found by Culture::Language. The month arrays are indexed from 0, so
// callers subtract 1 from the month.
struct LanguageDates {
  const char* language;
  Months months;    // nominative, as a month stands alone
  Months genitive;  // after a day number; same as months where the language has no such form
  Months abbreviated;
  // Empty marks mean the language writes none; FormatDateTime then also removes the blank before
  // them.
  const char* am;
  const char* pm;
};

// clang-format off
const LanguageDates kDates[] = {
  {"en", {"January","February","March","April","May","June","July","August","September","October","November","December"},
         {"January","February","March","April","May","June","July","August","September","October","November","December"},
         {"Jan","Feb","Mar","Apr","May","Jun","Jul","Aug","Sep","Oct","Nov","Dec"}, "AM", "PM"},
  {"de", {"Januar","Februar","März","April","Mai","Juni","Juli","August","September","Oktober","November","Dezember"},
         {"Januar","Februar","März","April","Mai","Juni","Juli","August","September","Oktober","November","Dezember"},
         {"Jan.","Feb.","März","Apr.","Mai","Juni","Juli","Aug.","Sept.","Okt.","Nov.","Dez."}, "", ""},
  {"pl", {"styczeń","luty","marzec","kwiecień","maj","czerwiec","lipiec","sierpień","wrzesień","październik","listopad","grudzień"},
         {"stycznia","lutego","marca","kwietnia","maja","czerwca","lipca","sierpnia","września","października","listopada","grudnia"},
         {"sty","lut","mar","kwi","maj","cze","lip","sie","wrz","paź","lis","gru"}, "", ""},
  {"fr", {"janvier","février","mars","avril","mai","juin","juillet","août","septembre","octobre","novembre","décembre"},
         {"janvier","février","mars","avril","mai","juin","juillet","août","septembre","octobre","novembre","décembre"},
         {"janv.","févr.","mars","avr.","mai","juin","juil.","août","sept.","oct.","nov.","déc."}, "", ""},
  {"es", {"enero","febrero","marzo","abril","mayo","junio","julio","agosto","septiembre","octubre","noviembre","diciembre"},
         {"enero","febrero","marzo","abril","mayo","junio","julio","agosto","septiembre","octubre","noviembre","diciembre"},
         {"ene","feb","mar","abr","may","jun","jul","ago","sept","oct","nov","dic"}, "", ""},
  {"it", {"gennaio","febbraio","marzo","aprile","maggio","giugno","luglio","agosto","settembre","ottobre","novembre","dicembre"},
         {"gennaio","febbraio","marzo","aprile","maggio","giugno","luglio","agosto","settembre","ottobre","novembre","dicembre"},
         {"gen","feb","mar","apr","mag","giu","lug","ago","set","ott","nov","dic"}, "", ""},
  {"pt", {"janeiro","fevereiro","março","abril","maio","junho","julho","agosto","setembro","outubro","novembro","dezembro"},
         {"janeiro","fevereiro","março","abril","maio","junho","julho","agosto","setembro","outubro","novembro","dezembro"},
         {"jan","fev","mar","abr","mai","jun","jul","ago","set","out","nov","dez"}, "", ""},
  {"ru", {"Январь","Февраль","Март","Апрель","Май","Июнь","Июль","Август","Сентябрь","Октябрь","Ноябрь","Декабрь"},
         {"января","февраля","марта","апреля","мая","июня","июля","августа","сентября","октября","ноября","декабря"},
         {"янв","фев","мар","апр","май","июн","июл","авг","сен","окт","ноя","дек"}, "", ""},
  {"zh", {"一月","二月","三月","四月","五月","六月","七月","八月","九月","十月","十一月","十二月"},
         {"一月","二月","三月","四月","五月","六月","七月","八月","九月","十月","十一月","十二月"},
         {"1月","2月","3月","4月","5月","6月","7月","8月","9月","10月","11月","12月"}, "上午", "下午"},
};

// Region variants first, then the language's default row; en-US is the default of all.
const Culture kCultures[] = {
  {"en-GB", "en", "dd/MM/yyyy", "HH:mm:ss"},
  {"en-AU", "en", "d/MM/yyyy", "h:mm:ss tt"},
  {"en-IE", "en", "dd/MM/yyyy", "HH:mm:ss"},
  {"en-US", "en", "M/d/yyyy", "h:mm:ss tt"},
  {"de-CH", "de", "dd.MM.yyyy", "HH:mm:ss"},
  {"de-DE", "de", "dd.MM.yyyy", "HH:mm:ss"},
  {"pl-PL", "pl", "dd.MM.yyyy", "HH:mm:ss"},
  {"fr-CA", "fr", "yyyy-MM-dd", "HH 'h' mm 'min' ss 's'"},
  {"fr-FR", "fr", "dd/MM/yyyy", "HH:mm:ss"},
  {"es-MX", "es", "dd/MM/yyyy", "hh:mm:ss tt"},
  {"es-ES", "es", "dd/MM/yyyy", "H:mm:ss"},
  {"it-IT", "it", "dd/MM/yyyy", "HH:mm:ss"},
  {"pt-PT", "pt", "dd/MM/yyyy", "HH:mm:ss"},
  {"pt-BR", "pt", "dd/MM/yyyy", "HH:mm:ss"},
  {"ru-RU", "ru", "dd.MM.yyyy", "H:mm:ss"},
  {"zh-TW", "zh", "yyyy/M/d", "tt hh:mm:ss"},
  {"zh-CN", "zh", "yyyy/M/d", "H:mm:ss"},
};
// clang-format on

const LanguageDates& DatesOf(const Culture& c) {
  for (const auto& d : kDates)
    if (c.Language == d.language) return d;
  // A language without a row gets the first one, English, so the returned reference is valid for
  // any culture.
  return kDates[0];
}

// Pads with leading zeros: 7 at width 2 gives "07", while 123 at width 2 stays "123". The buffer
// limits the result to 15 characters.
std::string Pad(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

// Splits a pattern into runs of one letter ("MMMM", "dd") and literals.
template <class Visit>
void WalkPattern(std::string_view p, Visit visit) {
  // Calls visit(letter, run length, text) from left to right. Literals arrive with a quote
  // character as the letter, so visitors can tell them from fields. "d/MM" gives ('d', 1), a
  // literal "/", then ('M', 2).
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    if (c == '\'') {
      const size_t end = p.find('\'', i + 1);
      // A quote that is never closed runs to the end of the pattern; i then lies past the end and
      // the loop stops.
      const size_t stop = end == std::string_view::npos ? p.size() : end;
      // The quotes themselves are left out of the text, so 'min' yields min and its m is not taken
      // for minutes.
      visit('\'', 0, p.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    size_t j = i;
    while (j < p.size() && p[j] == c) ++j;
    // Case matters here: M is the month and m the minute, H the 24-hour and h the 12-hour clock.
    const bool letter = std::string_view("dMyhHmst").find(c) != std::string_view::npos;
    visit(letter ? c : '\'', static_cast<int>(j - i), p.substr(i, j - i));
    i = j;
  }
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must already be known to be 1..12, since it indexes the table directly; both parsers
// check it first.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

// Howard Hinnant's days-from-civil, valid for the whole proleptic Gregorian calendar.
int64_t LocalDateTime::DayNumber() const {
  // Years are counted from March, so the leap day falls at the end of a year and January and
  // February belong to the year before. 2024-03-07 gives era 5, yoe 24, mp 0, doy 6 and doe 8772,
  // and so day 19789.
  const int64_t y = Year - (Month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are shifted first to round down; yoe then
  // stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (Month + 9) % 12;
  // Days before the month, counted from March, without a table: mp 1 (April) gives 155 / 5 = 31
  // and mp 2 (May) gives 308 / 5 = 61.
  const int64_t doy = (153 * mp + 2) / 5 + Day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DayNumber. Day 19789 becomes 739257 after the shift, then era 5, doe 8772, yoe
// 24, doy 6 and mp 0, which is 2024-03-07.
LocalDateTime LocalDateTime::FromDayNumber(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives the year. The last term
  // keeps the final day of an era, doe 146096, in year 399 instead of 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  LocalDateTime d;
  d.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.Year = static_cast<int>(yoe + era * 400 + (d.Month <= 2 ? 1 : 0));
  return d;
}

LocalDateTime AddSeconds(const LocalDateTime& when, double seconds) {
  const int64_t start = when.DayNumber() * 86400 + when.Hour * 3600 + when.Minute * 60 + when.Second;
  // Fractions round down, not towards zero: 1.9 adds 1 second and -0.5 takes 1 away.
  const int64_t total = start + static_cast<int64_t>(std::floor(seconds));
  // Also rounds down, which keeps rest within 0..86399 for moments before 1970. A total of -1
  // gives day -1 and rest 86399, which is 1969-12-31 23:59:59.
  const int64_t day = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
  const int64_t rest = total - day * 86400;
  LocalDateTime out = LocalDateTime::FromDayNumber(day);
  out.Hour = static_cast<int>(rest / 3600);
  out.Minute = static_cast<int>(rest / 60 % 60);
  out.Second = static_cast<int>(rest % 60);
  return out;
}

bool ParseDateTime(std::string_view text, LocalDateTime& out) {
  // Exactly YYYY-MM-DD HH:MM:SS: digits where digits belong, separators where they belong.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  // With the length fixed here, the loop and the fixed offsets below cannot read past the text.
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  auto number = [&](size_t at, size_t length) {
    int v = 0;
    for (size_t i = at; i < at + length; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  LocalDateTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
  // The month test must come before DaysInMonth, which indexes by month. The day limit follows the
  // year: 2023-02-29 is refused and 2024-02-29 accepted.
  if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > DaysInMonth(t.Year, t.Month) || t.Hour > 23 ||
      t.Minute > 59 || t.Second > 59)
    return false;
  out = t;
  return true;
}

Culture CultureOfLocale(std::string_view locale) {
  // Drops the encoding and modifier, then brings the rest to the table's spelling: "de_DE.UTF-8"
  // becomes "de-DE". Without a '.' or '@' the whole string is kept.
  const auto cut = locale.find_first_of(".@");
  std::string name(locale.substr(0, cut));
  for (char& c : name)
    if (c == '_') c = '-';
  const auto dash = name.find('-');
  std::string lang = name.substr(0, dash);
  for (char& c : lang)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string region = dash == std::string::npos ? "" : name.substr(dash + 1);
  for (char& c : region)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::string full = lang + "-" + region;
  for (const auto& c : kCultures)
    if (c.Name == full) return c;
  // The language's own row is the last of its group.
  const Culture* fallback = nullptr;
  // Has no early exit on purpose: the last match wins. "de_AT" has no row of its own, passes de-CH
  // and ends on de-DE, so the order of kCultures matters.
  for (const auto& c : kCultures)
    if (c.Language == lang) fallback = &c;
  // Index 3 is the en-US row; adding or moving rows above it means changing this number.
  return fallback ? *fallback : kCultures[3];
}

Culture CultureFromEnvironment() {
  // An empty variable counts as unset and the next is tried. The first one with text decides, even
  // if its locale is unknown and leads to en-US.
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return CultureOfLocale(v);
  return CultureOfLocale("");
}

std::string MonthName(int month, const Culture& culture) {
  if (month < 1 || month > 12) return {};
  return DatesOf(culture).months[month - 1];
}

std::string FormatDateTime(const LocalDateTime& t, std::string_view pattern, const Culture& culture) {
  const LanguageDates& names = DatesOf(culture);
  bool hasDay = false;
  // A separate first pass, because the month may come before the day. In "MMMM dd yyyy" the day is
  // not yet seen when the month is written, yet Polish needs "marca 07 2024", not "marzec".
  WalkPattern(pattern, [&](char c, int n, std::string_view) { hasDay |= (c == 'd' && n <= 2); });
  // An out-of-range month uses the first name instead of reading outside the arrays; numeric
  // months still print the value as it is.
  const int month = t.Month >= 1 && t.Month <= 12 ? t.Month - 1 : 0;
  std::string out;
  WalkPattern(pattern, [&](char c, int n, std::string_view text) {
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    const int h12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
    switch (c) {
      case 'd':
        out += n >= 2 ? Pad(t.Day, 2) : std::to_string(t.Day);
        break;
      case 'M':
        if (n >= 4)
          out += hasDay ? names.genitive[month] : names.months[month];
        else if (n == 3)
          out += names.abbreviated[month];
        else
          out += n == 2 ? Pad(t.Month, 2) : std::to_string(t.Month);
        break;
      case 'y':
        // One or two letters give the last two digits, so 2024 becomes "24"; longer runs pad the
        // full year to their length.
        out += n <= 2 ? Pad(t.Year % 100, 2) : Pad(t.Year, n);
        break;
      case 'h':
        out += n >= 2 ? Pad(h12, 2) : std::to_string(h12);
        break;
      case 'H':
        out += n >= 2 ? Pad(t.Hour, 2) : std::to_string(t.Hour);
        break;
      case 'm':
        out += n >= 2 ? Pad(t.Minute, 2) : std::to_string(t.Minute);
        break;
      case 's':
        out += n >= 2 ? Pad(t.Second, 2) : std::to_string(t.Second);
        break;
      case 't': {
        std::string mark = t.Hour < 12 ? names.am : names.pm;
        // Cultures without the marks drop them together with the blank before them.
        if (mark.empty() && !out.empty() && out.back() == ' ') out.pop_back();
        out += n == 1 ? mark.substr(0, 1) : mark;
        break;
      }
      default:
        out += text;
        break;
    }
  });
  return out;
}

std::string ShortDate(const LocalDateTime& when, const Culture& culture) {
  return FormatDateTime(when, culture.ShortDatePattern, culture);
}
std::string LongTime(const LocalDateTime& when, const Culture& culture) {
  return FormatDateTime(when, culture.LongTimePattern, culture);
}
std::string TicketDate(const LocalDateTime& when, const Culture& culture) {
  return FormatDateTime(when, "MMMM dd yyyy", culture);
}

bool ParseShortDate(std::string_view text, const Culture& culture, LocalDateTime& out) {
  int day = -1, month = -1, year = -1;
  size_t at = 0;
  bool ok = true;
  WalkPattern(culture.ShortDatePattern, [&](char c, int n, std::string_view literal) {
    // WalkPattern cannot be stopped early, so after a mismatch the remaining visits do nothing.
    if (!ok) return;
    if (c == 'd' || c == 'M' || c == 'y') {
      // Numbers only: our short dates have no month names.
      size_t end = at;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      const size_t len = end - at;
      // A doubled day or month letter demands exactly two digits, a single one takes one or two.
      // "7.3.2024" therefore fails against "dd.MM.yyyy", while "3/7/2024" fits "M/d/yyyy". The cap
      // also keeps the number small enough for atoi.
      if (len == 0 || len > (c == 'y' ? 4u : 2u) || (n >= 2 && c != 'y' && len != 2)) {
        ok = false;
        return;
      }
      const int v = std::atoi(std::string(text.substr(at, len)).c_str());
      (c == 'd' ? day : c == 'M' ? month : year) = (c == 'y' && n <= 2) ? 2000 + v : v;
      at = end;
    } else {
      // at moves only over matched text and so never passes the end, which substr would answer
      // with an exception.
      if (text.substr(at, literal.size()) != literal) {
        ok = false;
        return;
      }
      at += literal.size();
    }
  });
  // Text left over after the pattern is refused too. Fields the pattern lacks are still -1 and
  // fail here, and the month is checked before DaysInMonth uses it.
  if (!ok || at != text.size() || month < 1 || month > 12 || year < 1 || day < 1 || day > DaysInMonth(year, month))
    return false;
  out = LocalDateTime{year, month, day, 0, 0, 0};
  return true;
}

}  // namespace fp
