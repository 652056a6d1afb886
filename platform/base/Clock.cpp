/*
 * Converts calendar dates to a count of seconds and back, reads and writes their text form, and
 * supplies the current local time. Date arithmetic goes through ToSeconds and FromSeconds, so
 * carries over months and leap years need no handling of their own. Parse accepts a date only
 * after IsValid, while ToSeconds checks nothing. A clock holds either a fixed count or an offset
 * to system time; system_ decides which one Now reads and AdvanceSeconds changes.
 */
#include "platform/base/Clock.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {
// Days from 0001-01-01 of a proleptic Gregorian date (Howard Hinnant's civil algorithms,
// shifted from the 1970 epoch).
constexpr std::int64_t kDaysTo1970 = 719162;

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last: January and February belong to the
  // year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March. For 1 January the shifted month is 10, giving (1530 + 2) / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + kDaysTo1970;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z -= kDaysTo1970;
  z += 719468;
  // Division truncates towards zero, so negative counts are shifted first to land in the earlier
  // 400-year era of 146097 days.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// month must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool ReadNumber(std::string_view text, std::size_t at, std::size_t digits, int& out) {
  if (at + digits > text.size()) {
    return false;
  }
  // from_chars alone would take a minus sign or stop early at a non-digit and still succeed, so
  // every character is checked first.
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  return std::from_chars(text.data() + at, text.data() + at + digits, out).ec == std::errc{};
}
}  // namespace

std::int64_t DateTime::ToSeconds() const {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
         std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

DateTime DateTime::FromSeconds(std::int64_t seconds) {
  DateTime t;
  // Rounding down keeps the time of day non-negative: -1 gives day -1 and 86399 seconds left,
  // which is 23:59:59.
  const std::int64_t days = FloorDiv(seconds, 86400);
  std::int64_t rest = seconds - days * 86400;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  rest %= 3600;
  t.minute = static_cast<int>(rest / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

int DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  const std::int64_t days = FloorDiv(ToSeconds(), 86400);
  // Day 0 gives 1, Monday. The second % 7 brings the negative remainders of earlier days into 0 to
  // 6.
  return static_cast<int>(((days + 1) % 7 + 7) % 7);
}

bool DateTime::IsValid() const {
  // The month test must come before DaysInMonth, which would otherwise index outside its table.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
         second >= 0 && second < 60;
}

std::string DateTime::ToString() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return text;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  // The length is tested first, so the fixed positions below all exist.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  DateTime t;
  if (!ReadNumber(text, 0, 4, t.year) || !ReadNumber(text, 5, 2, t.month) ||
      !ReadNumber(text, 8, 2, t.day) || !ReadNumber(text, 11, 2, t.hour) ||
      !ReadNumber(text, 14, 2, t.minute) || !ReadNumber(text, 17, 2, t.second)) {
    return std::nullopt;
  }
  if (!t.IsValid()) {
    return std::nullopt;
  }
  return t;
}

Clock Clock::System() {
  Clock c;
  c.system_ = true;
  return c;
}

Clock Clock::Fixed(DateTime start) {
  Clock c;
  c.fixedSeconds_ = start.ToSeconds();
  return c;
}

DateTime Clock::Now() const {
  if (!system_) {
    return DateTime::FromSeconds(fixedSeconds_);
  }
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0. A leap second can be reported as 60, which
  // IsValid would refuse, so it becomes 59.
  DateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
             local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
  return t.AddSeconds(offsetSeconds_);
}

void Clock::Set(DateTime now) {
  // A system clock becomes a fixed one here; offsetSeconds_ no longer counts, since Now then reads
  // fixedSeconds_ alone.
  system_ = false;
  fixedSeconds_ = now.ToSeconds();
}

void Clock::AdvanceSeconds(std::int64_t seconds) {
  if (system_) {
    offsetSeconds_ += seconds;
  } else {
    fixedSeconds_ += seconds;
  }
}

}  // namespace platform
