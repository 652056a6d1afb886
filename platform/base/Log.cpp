/*
 * Keeps log lines in a bounded queue in memory and echoes the more serious ones to standard error
 * through spdlog. Write is the one way in: it counts errors, echoes, then stores the line with the
 * current frame number. A count of unread lines at the queue's tail links Write to TakeNew, and it
 * must not exceed the queue's length.
 */
#include "platform/base/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/base/EnumTable.h"

namespace platform {

namespace {

constexpr EnumName<LogLevel> kLogLevelNames[] = {
    {LogLevel::Debug, "debug"}, {LogLevel::Info, "info"},    {LogLevel::Warning, "warning"},
    {LogLevel::Error, "error"}, {LogLevel::Warning, "warn"},
};

}  // namespace

std::string_view LogLevelName(LogLevel level) { return NameOf(kLogLevelNames, level, "info"); }

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
  return ValueOf(kLogLevelNames, text);
}

Log::Log() {
  // One logger per engine, not registered globally, so engines in tests stay apart.
  logger_ =
      std::make_shared<spdlog::logger>("sniper", std::make_shared<spdlog::sinks::stderr_sink_st>());
  logger_->set_pattern("[%l] %v");
  // Write filters by echoLevel_ itself; spdlog's default threshold of info would drop debug lines.
  logger_->set_level(spdlog::level::trace);
}

Log::~Log() = default;

void Log::Write(LogLevel level, std::string text) {
  if (level == LogLevel::Error) {
    ++errors_;
  }
  if (echo_ && level >= echoLevel_) {
    switch (level) {
      case LogLevel::Debug:
        logger_->debug("{}", text);
        break;
      case LogLevel::Info:
        logger_->info("{}", text);
        break;
      case LogLevel::Warning:
        logger_->warn("{}", text);
        break;
      case LogLevel::Error:
        logger_->error("{}", text);
        break;
    }
  }
  lines_.push_back(LogLine{level, frame_, std::move(text)});
  ++unread_;
  if (lines_.size() > kMaxKept) {
    lines_.pop_front();
    // With 20000 lines all unread, one more makes 20001 and the drop leaves 20000; without this
    // cap the start index in TakeNew would wrap below zero.
    if (unread_ > lines_.size()) {
      unread_ = lines_.size();
    }
  }
}

std::vector<LogLine> Log::TakeNew(LogLevel minLevel) {
  std::vector<LogLine> taken;
  for (std::size_t i = lines_.size() - unread_; i < lines_.size(); ++i) {
    if (lines_[i].level >= minLevel) {
      taken.push_back(lines_[i]);
    }
  }
  // Lines skipped for their level count as read too.
  unread_ = 0;
  return taken;
}

bool Log::Contains(std::string_view text) const {
  for (const LogLine& line : lines_) {
    if (line.text.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

void Log::Clear() {
  lines_.clear();
  unread_ = 0;
}

}  // namespace platform
