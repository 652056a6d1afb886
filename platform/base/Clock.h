#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A local calendar date and time to the second, with no time zone: what the device shows.
struct DateTime {
  int year = 2000;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;

  // Seconds since 0001-01-01 00:00:00 of the proleptic Gregorian calendar.
  [[nodiscard]] std::int64_t ToSeconds() const;
  [[nodiscard]] static DateTime FromSeconds(std::int64_t seconds);
  [[nodiscard]] DateTime AddSeconds(std::int64_t seconds) const {
    return FromSeconds(ToSeconds() + seconds);
  }
  [[nodiscard]] DateTime AddHours(std::int64_t hours) const { return AddSeconds(hours * 3600); }
  [[nodiscard]] DateTime AddDays(std::int64_t days) const { return AddSeconds(days * 86400); }
  // 0 = Sunday.
  [[nodiscard]] int DayOfWeek() const;
  [[nodiscard]] bool IsValid() const;

  // The text form "yyyy-MM-dd HH:mm:ss"; Parse reads it back exactly and rejects anything else.
  [[nodiscard]] std::string ToString() const;
  [[nodiscard]] static std::optional<DateTime> Parse(std::string_view text);

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The local date and time now. The system clock by default; tests and the console set it to a
// fixed time, after which it moves only when told to (or with real time, when following).
class Clock {
 public:
  // A clock that reads the system's local time.
  static Clock System();
  // A clock fixed at start that moves only by Set and Advance.
  static Clock Fixed(DateTime start);

  [[nodiscard]] DateTime Now() const;
  void Set(DateTime now);
  void AdvanceSeconds(std::int64_t seconds);
  void AdvanceHours(std::int64_t hours) { AdvanceSeconds(hours * 3600); }
  void AdvanceDays(std::int64_t days) { AdvanceSeconds(days * 86400); }
  [[nodiscard]] bool IsSystem() const { return system_; }

 private:
  bool system_ = false;
  std::int64_t fixedSeconds_ = 0;
  std::int64_t offsetSeconds_ = 0;  // added to the system time once Advance is called on it
};

}  // namespace platform
