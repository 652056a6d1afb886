/*
 * These console commands read, set and move the engine's local clock, and answer with the time
 * read back from it afterwards. The three advance commands share one routine and differ in the
 * seconds per unit. It bounds the amount before multiplying and checks the resulting date before
 * moving the clock, so a refused command leaves the time as it was.
 */
#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

Reply Now(Console& console) { return Reply::Line(console.GetEngine().GetClock().Now().ToString()); }

Reply Set(Console& console, const Args& args) {
  // Accepted quoted or as two words, since the form has a space in it.
  std::string text = args.Rest(0);
  // Parsing comes before the clock is touched, so bad text leaves the time unchanged.
  std::optional<platform::DateTime> when = platform::DateTime::Parse(text);
  if (!when) {
    throw ConsoleError("bad DATETIME " + JsonString(text) + ": expected yyyy-MM-dd HH:mm:ss");
  }
  console.GetEngine().GetClock().Set(*when);
  return Now(console);
}

// Moves by n units; a negative n moves back. unitSeconds must be positive, since the limits below
// divide by it.
Reply Advance(Console& console, const Args& args, std::int64_t unitSeconds) {
  constexpr std::int64_t kMaxYears = 10'000;
  // Counts a year as 366 days, so the limit errs on the generous side: for days it is 10,000 * 366
  // = 3,660,000.
  constexpr std::int64_t kSecondsPerYear = 366LL * 86'400;
  // The range clock set reads, so that every time the clock shows can be set again.
  constexpr platform::DateTime kFirst{1, 1, 1, 0, 0, 0};
  constexpr platform::DateTime kLast{9999, 12, 31, 23, 59, 59};
  std::int64_t n = args.Int(0);
  // Beyond this the calendar arithmetic would overflow; no test needs more.
  if (n > kMaxYears * kSecondsPerYear / unitSeconds ||
      n < -kMaxYears * kSecondsPerYear / unitSeconds) {
    throw ConsoleError("bad N '" + args.Text(0) + "': more than " + std::to_string(kMaxYears) +
                       " years");
  }
  platform::Clock& clock = console.GetEngine().GetClock();
  // The product is at most 10,000 * 31,622,400 = 316,224,000,000 seconds either way, far inside 64
  // bits.
  const std::int64_t target = clock.Now().ToSeconds() + n * unitSeconds;
  // The last second itself is allowed: from 9999-12-31 23:59:58 an advance of 1 passes and one of
  // 2 is refused.
  if (target > kLast.ToSeconds()) {
    throw args.Refuse(0, "would move the clock past " + kLast.ToString());
  }
  if (target < kFirst.ToSeconds()) {
    throw args.Refuse(0, "would move the clock before " + kFirst.ToString());
  }
  clock.AdvanceSeconds(n * unitSeconds);
  return Now(console);
}

}  // namespace

void RegisterClockCommands(Console& console) {
  console.Register("clock", "", "the local date and time, yyyy-MM-dd HH:mm:ss",
                   [](Console& c, const Args&) { return Now(c); });
  console.Register("clock set", "DATETIME...", "sets the local date and time", Set);
  console.Register("clock advance seconds", "N", "moves the clock by N seconds",
                   [](Console& c, const Args& a) { return Advance(c, a, 1); });
  console.Register("clock advance hours", "N", "moves the clock by N hours",
                   [](Console& c, const Args& a) { return Advance(c, a, 3600); });
  console.Register("clock advance days", "N", "moves the clock by N days",
                   [](Console& c, const Args& a) { return Advance(c, a, 86'400); });
}

}  // namespace app
