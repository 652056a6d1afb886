#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/desktop/StderrCapture.h"

namespace {

using platform::desktop::StderrCapture;

// Both ways a library writes its diagnostics, stdio and the raw descriptor, are held.
TEST(StderrCaptureTest, HoldsStdioAndRawWritesAndRestoresTheDescriptor) {
  std::string held;
  {
    StderrCapture capture;
    std::fprintf(stderr, "from stdio\n");
    const char raw[] = "from write\n";
    ASSERT_EQ(write(STDERR_FILENO, raw, sizeof raw - 1), static_cast<ssize_t>(sizeof raw - 1));
    held = capture.Finish();
  }
  EXPECT_EQ(held, "from stdio\nfrom write\n");
  // After Finish, writes reach the original standard error again, not the capture.
  testing::internal::CaptureStderr();
  std::fprintf(stderr, "after\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
}

TEST(StderrCaptureTest, FinishTwiceAndNothingWrittenGiveNothing) {
  StderrCapture capture;
  EXPECT_EQ(capture.Finish(), "");
  EXPECT_EQ(capture.Finish(), "");
}

}  // namespace
