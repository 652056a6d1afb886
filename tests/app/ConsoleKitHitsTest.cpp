/*
 * Deals damage in the FiringRange scene through `kit damage` and checks that `kit hits` lists it
 * as JSON, oldest first, until `kit hits clear` empties the list. Numbering runs across targets:
 * the player's hit is 3, after two on the enemy.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {
namespace {

nlohmann::json Hits(Console& console) {
  const Reply reply = console.Execute("kit hits");
  EXPECT_FALSE(reply.IsError()) << reply.text;
  return nlohmann::json::parse(reply.text);
}

TEST(ConsoleKitHitsTest, ListsTheHitsOfTheDamageEntryUntilCleared) {
  HeadlessRunner runner(apptest::FreshRun());
  Console& console = runner.GetConsole();
  ASSERT_FALSE(console.Execute("scene load FiringRange").IsError());
  console.Execute("advance seconds 1");
  EXPECT_EQ(Hits(console), nlohmann::json::array());

  // An amount of 1 leaves the enemy alive, so that entry has no "kill"; the next command names no
  // amount and kills the same enemy.
  ASSERT_FALSE(console.Execute("kit damage enemy 0 1").IsError());
  ASSERT_FALSE(console.Execute("kit damage enemy 0").IsError());
  ASSERT_FALSE(console.Execute("kit damage player 5").IsError());
  const nlohmann::json hits = Hits(console);
  ASSERT_EQ(hits.size(), 3u) << hits.dump();
  EXPECT_EQ(hits[0].at("n"), 1);
  EXPECT_EQ(hits[0].at("kind"), "shot");
  EXPECT_EQ(hits[0].at("target"), "Enemy0");
  EXPECT_EQ(hits[0].at("amount"), 1.0);
  EXPECT_EQ(hits[0].at("taken"), 1);
  EXPECT_FALSE(hits[0].contains("kill"));
  EXPECT_FALSE(hits[0].contains("zone"));
  EXPECT_EQ(hits[1].at("kill"), "normal");
  EXPECT_FALSE(hits[1].contains("headShot"));
  EXPECT_EQ(hits[2].at("target"), "Player");
  EXPECT_EQ(hits[2].at("n"), 3);

  EXPECT_EQ(console.Execute("kit hits clear").text, "ok");
  EXPECT_EQ(Hits(console), nlohmann::json::array());
  // An argument other than `clear` is refused, not ignored.
  EXPECT_TRUE(console.Execute("kit hits all").IsError());
}

}  // namespace
}  // namespace app
