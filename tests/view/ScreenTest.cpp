#include "view/Screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"

namespace {

// A source that counts the looks it answers and shows a mission with one figure.
class CountingSource : public view::Source {
 public:
  explicit CountingSource(int& looks) : looks_(looks) {}
  void Fill(view::View& view) override {
    ++looks_;
    view.inMission = true;
    view.enemies.assign(1, view::Sighting{});
    view.kills = looks_;
  }

 private:
  int& looks_;
};

TEST(ScreenTest, WithoutASourceNothingIsInViewAndEachLookAsksTheSource) {
  platform::Engine engine;
  view::Screen& screen = engine.Get<view::Screen>();
  view::View view;
  EXPECT_FALSE(screen.HasSource());
  screen.Look(view);
  EXPECT_FALSE(view.inMission);

  int looks = 0;
  screen.SetSource(std::make_unique<CountingSource>(looks));
  screen.Look(view);
  screen.Look(view);
  EXPECT_EQ(looks, 2);
  EXPECT_TRUE(view.inMission);
  EXPECT_EQ(view.kills, 2);
  ASSERT_EQ(view.enemies.size(), 1u);

  // Taking the source away leaves no figures of the last look behind.
  screen.SetSource(nullptr);
  screen.Look(view);
  EXPECT_FALSE(view.inMission);
  EXPECT_TRUE(view.enemies.empty());
  EXPECT_EQ(looks, 2);
}

}  // namespace
