#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace platform {

enum class LogLevel : std::uint8_t { Debug, Info, Warning, Error };

[[nodiscard]] std::string_view LogLevelName(LogLevel level);
// "debug", "info", "warning" (or "warn"), "error"; nothing when unknown.
[[nodiscard]] std::optional<LogLevel> ParseLogLevel(std::string_view text);

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::int64_t frame = 0;
  std::string text;
};

// The engine's one logger. Every line is kept in memory (the last kMaxKept) so that tests and
// the console can read what was logged, and echoed through spdlog to standard error at or
// above the echo level.
class Log {
 public:
  static constexpr std::size_t kMaxKept = 20000;

  Log();
  ~Log();

  void Write(LogLevel level, std::string text);
  void Debug(std::string text) { Write(LogLevel::Debug, std::move(text)); }
  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }

  // Lines at or above this level go to standard error; Off silences the echo.
  void SetEchoLevel(LogLevel level) {
    echoLevel_ = level;
    echo_ = true;
  }
  void SetEchoOff() { echo_ = false; }
  // The frame number stamped on lines written from now on.
  void SetFrame(std::int64_t frame) { frame_ = frame; }

  [[nodiscard]] const std::deque<LogLine>& Lines() const { return lines_; }
  // The lines written since the last call, at or above minLevel.
  std::vector<LogLine> TakeNew(LogLevel minLevel = LogLevel::Debug);
  // True when some kept line contains text.
  [[nodiscard]] bool Contains(std::string_view text) const;
  void Clear();
  // Lines written at error level since the log was made; Clear does not reset it.
  [[nodiscard]] std::uint64_t ErrorCount() const { return errors_; }

 private:
  std::deque<LogLine> lines_;
  std::size_t unread_ = 0;  // lines at the end of lines_ not yet taken
  std::int64_t frame_ = 0;
  std::uint64_t errors_ = 0;
  LogLevel echoLevel_ = LogLevel::Warning;
  bool echo_ = true;
  std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace platform
