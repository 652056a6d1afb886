#pragma once

// A table of calls that do nothing for want of something the scene should have wired, and the
// warnings each must leave in the log.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace testsupport {

struct DroppedCall {
  const char* name;
  std::function<void(platform::Engine&)> call;
  std::vector<std::string> warnings;  // exactly these, in order; empty when none is due
};

// Runs each case on a fresh engine and compares the warnings it logged with the expected ones.
inline void ExpectDroppedCallWarnings(const std::vector<DroppedCall>& cases) {
  for (const DroppedCall& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine engine;
    engine.GetLog().SetEchoOff();
    c.call(engine);
    std::vector<std::string> logged;
    for (const platform::LogLine& line : engine.GetLog().TakeNew(platform::LogLevel::Warning)) {
      logged.push_back(line.text);
    }
    EXPECT_EQ(logged, c.warnings);
  }
}

}  // namespace testsupport
