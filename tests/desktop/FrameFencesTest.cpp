#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "platform/desktop/FrameFences.h"

namespace {

using desktoptest::DesktopTest;
using platform::Color;
using platform::PrimitiveType;

class FrameFencesTest : public DesktopTest {};

// The offscreen driver's swap never blocks, so without the fences every frame drawn would queue.
TEST_F(FrameFencesTest, ShownFramesNeverQueueMoreThanTwoDeep) {
  ASSERT_TRUE(Open({640, 360}));
  MakeCamera();
  for (int i = 0; i < 200; ++i) {
    MakeShape({static_cast<float>(i % 9) - 4.0f, 0, 6}, PrimitiveType::Box, {0.5f, 0.5f, 0.5f},
              Color{1, 0, 0, 1});
  }
  EXPECT_EQ(desktop().FramesInFlight(), 0u);
  for (int frame = 0; frame < 60; ++frame) {
    Frame();
    desktop().Present();
    ASSERT_LE(desktop().FramesInFlight(), platform::desktop::FrameFences::kMaxInFlight)
        << "frame " << frame;
  }
}

}  // namespace
