/*
 * Reads the log in two steps: the second TakeNew returns just "three", because "two" was already
 * handed out by the first.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"

using namespace platform;

TEST(LogTest, TakeNewReturnsOnlyUnreadLinesAtLevel) {
  Log log;
  log.SetEchoOff();
  log.Info("one");
  log.Warning("two");
  auto first = log.TakeNew(LogLevel::Warning);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].text, "two");
  log.Error("three");
  auto second = log.TakeNew();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].text, "three");
}
