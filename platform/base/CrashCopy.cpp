/*
 * Copies a session recording to a time-stamped file when a fatal signal arrives, then lets the
 * signal end the process. ArmCrashCopy does beforehand what a signal handler may not: it resolves
 * both paths and looks up the local time offset, leaving them in globals. OnCrash works only from
 * those globals, stack buffers and plain system calls. The paths must be stored before the handler
 * is installed, because a signal can arrive straight afterwards.
 */
#include "platform/base/CrashCopy.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <ctime>

namespace platform {

namespace {

constexpr std::size_t kPathLimit = 4096;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr long kSecondsPerDay = 86400;

// Set aside while the game is well, read by the handler. The handler may not allocate.
std::array<char, kPathLimit> gSource{};
std::array<char, kPathLimit> gFolder{};
long gUtcOffset = 0;  // seconds the local time is ahead of UTC, as it was when armed

// Adds text at position at and moves at along. Text that does not fit is cut, and the result stays
// terminated.
void Append(char* out, std::size_t& at, const char* text) {
  for (; *text && at + 1 < kPathLimit; ++text) {
    out[at++] = *text;
  }
  out[at] = '\0';
}

void AppendNumber(char* out, std::size_t& at, long value, int digits) {
  // Zero-filled, so the digits end in a terminator as long as there are at most 7. Short values
  // are padded: 7 in two digits is "07".
  char text[8] = {};
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  Append(out, at, text);
}

// The civil date of a day count since 1970-01-01 (Howard Hinnant's days_from_civil inverse).
void CivilDate(long days, long& year, long& month, long& day) {
  // Counts from 0000-03-01 instead, so that the leap day ends the year. Day 0 becomes 719468,
  // which works out as 1970-01-01.
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

void OnCrash(int signal) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long local = static_cast<long>(now.tv_sec) + gUtcOffset;
  long days = local / kSecondsPerDay;
  long second = local % kSecondsPerDay;
  // Before 1970 the remainder is negative: -1 becomes second 86399 of day -1.
  if (second < 0) {
    second += kSecondsPerDay;
    --days;
  }
  long year = 0;
  long month = 0;
  long day = 0;
  CivilDate(days, year, month, day);
  char target[kPathLimit];
  std::size_t at = 0;
  target[0] = '\0';
  Append(target, at, gFolder.data());
  Append(target, at, "/report-");
  AppendNumber(target, at, year, 4);
  AppendNumber(target, at, month, 2);
  AppendNumber(target, at, day, 2);
  Append(target, at, "-");
  AppendNumber(target, at, second / 3600, 2);
  AppendNumber(target, at, second / 60 % 60, 2);
  AppendNumber(target, at, second % 60, 2);
  Append(target, at, ".rec");
  const int in = open(gSource.data(), O_RDONLY | O_CLOEXEC);
  // Only the file is created, so the folder must already exist. A second crash in the same second
  // overwrites the first copy.
  const int out = in < 0 ? -1 : open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool copied = out >= 0;
  char buffer[8192];
  for (ssize_t n = 0; copied && (n = read(in, buffer, sizeof buffer)) > 0;) {
    // A short write ends the loop and also suppresses the message below.
    copied = write(out, buffer, static_cast<std::size_t>(n)) == n;
  }
  if (out >= 0) {
    close(out);
  }
  if (in >= 0) {
    close(in);
  }
  char line[kPathLimit + 128];
  std::size_t length = 0;
  line[0] = '\0';
  if (copied) {
    const char* prefix = "sniper: the game crashed; a recording of this session is in ";
    for (const char* p = prefix; *p; ++p) {
      line[length++] = *p;
    }
    for (const char* p = target; *p && length + 2 < sizeof line; ++p) {
      line[length++] = *p;
    }
    line[length++] = '\n';
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, length);
  }
  // As the signal would have ended the process without this handler.
  ::signal(signal, SIG_DFL);
  // The signal is blocked while its own handler runs, so the default action takes effect once this
  // function returns.
  raise(signal);
}

}  // namespace

void ArmCrashCopy(const std::filesystem::path& source, const std::filesystem::path& folder) {
  const std::string sourceText = std::filesystem::absolute(source).string();
  const std::string folderText = std::filesystem::absolute(folder).string();
  // The 64 spare characters leave room for the 27 that OnCrash appends. A longer path leaves the
  // handlers as they were.
  if (sourceText.size() >= kPathLimit - 64 || folderText.size() >= kPathLimit - 64) {
    return;
  }
  strncpy(gSource.data(), sourceText.c_str(), kPathLimit - 1);
  strncpy(gFolder.data(), folderText.c_str(), kPathLimit - 1);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  gUtcOffset = local.tm_gmtoff;
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  // The default action returns on entry, so the same fault inside the handler ends the process
  // instead of looping.
  action.sa_flags = SA_RESETHAND;
  for (const int s : kSignals) {
    sigaction(s, &action, nullptr);
  }
}

}  // namespace platform
