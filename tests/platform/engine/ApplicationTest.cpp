/*
 * Checks that pausing reaches a component through its hook and that Quit merely raises a flag the
 * caller can read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {
class PauseListener : public Component {
 public:
  std::vector<bool> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};
}  // namespace

TEST(ApplicationTest, PauseAndResumeReachActiveComponents) {
  Engine engine;
  auto& listener = engine.CreateGameObject("A").AddComponent<PauseListener>();
  engine.GetApplication().SetPaused(true);
  // Pausing twice must notify once, since the hook reports changes of state; hence two entries
  // below, not three.
  engine.GetApplication().SetPaused(true);
  engine.GetApplication().SetPaused(false);
  EXPECT_EQ(listener.seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(engine.GetApplication().IsQuitRequested());
  engine.GetApplication().Quit();
  EXPECT_TRUE(engine.GetApplication().IsQuitRequested());
}
