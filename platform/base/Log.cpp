#include "platform/base/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

bool ParseLogLevel(std::string_view text, LogLevel& level) {
  if (text == "debug") {
    level = LogLevel::Debug;
  } else if (text == "info") {
    level = LogLevel::Info;
  } else if (text == "warning" || text == "warn") {
    level = LogLevel::Warning;
  } else if (text == "error") {
    level = LogLevel::Error;
  } else {
    return false;
  }
  return true;
}

Log::Log() {
  // One logger per engine, not registered globally, so engines in tests stay apart.
  logger_ =
      std::make_shared<spdlog::logger>("sniper", std::make_shared<spdlog::sinks::stderr_sink_st>());
  logger_->set_pattern("[%l] %v");
  logger_->set_level(spdlog::level::trace);
}

Log::~Log() = default;

void Log::Write(LogLevel level, std::string text) {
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
    if (unread_ > lines_.size()) unread_ = lines_.size();
  }
}

std::vector<LogLine> Log::TakeNew(LogLevel minLevel) {
  std::vector<LogLine> taken;
  for (std::size_t i = lines_.size() - unread_; i < lines_.size(); ++i)
    if (lines_[i].level >= minLevel) taken.push_back(lines_[i]);
  unread_ = 0;
  return taken;
}

bool Log::Contains(std::string_view text) const {
  for (const LogLine& line : lines_)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

void Log::Clear() {
  lines_.clear();
  unread_ = 0;
}

}  // namespace platform
