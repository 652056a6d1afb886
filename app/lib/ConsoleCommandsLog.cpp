/*
 * Answers the log command by taking the engine log's new lines at or above a chosen level and
 * joining them by hand into one JSON array.
 */
#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

// Lines carry their frame, not a wall time, so a transcript repeats.
Reply TakeLog(Console& console, const Args& args) {
  // Without an argument the level is Debug. An unknown word leaves the optional empty, and the
  // throw below comes before TakeNew, so a mistyped level takes no lines from the log.
  const std::optional<platform::LogLevel> level =
      args.Has(0) ? platform::ParseLogLevel(args.Text(0)) : platform::LogLevel::Debug;
  if (!level) {
    throw ConsoleError("bad LEVEL '" + args.Text(0) + "': expected debug, info, warning or error");
  }
  std::string json;
  for (const platform::LogLine& line : console.GetEngine().GetLog().TakeNew(*level)) {
    json += std::string(json.empty() ? "" : ",") + "{\"frame\":" + std::to_string(line.frame) +
            ",\"level\":" + JsonString(platform::LogLevelName(line.level)) +
            ",\"text\":" + JsonString(line.text) + "}";
  }
  return Reply::Line("[" + json + "]");
}

}  // namespace

void RegisterLogCommands(Console& console) {
  console.Register("log", "[LEVEL]",
                   "the log lines since the last look, at or above LEVEL, as JSON", TakeLog);
}

}  // namespace app
