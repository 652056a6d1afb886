// The promotion commands over a headless run of the shipped game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/engine/Engine.h"
#include "support/TestFolder.h"

namespace app {
namespace {

using nlohmann::json;

// Holds one headless game per test and the helpers that send it console lines. The runner is a
// pointer so that the constructor can prepare its options first and then run the opening frames,
// which means every test body starts with the lists already read.
class PromotionCommandsTest : public ::testing::Test {
 protected:
  PromotionCommandsTest() {
    HeadlessOptions options = apptest::FreshRun();
    runner = std::make_unique<HeadlessRunner>(options);
    // Start-up reads the lists 0.02 s after the first frames.
    Run("advance frames 3");
  }

  // Any error reply counts as a test failure here, so a test that expects an error has to call the
  // console directly.
  std::string Run(const std::string& line) {
    const Reply reply = runner->GetConsole().Execute(line);
    EXPECT_FALSE(reply.IsError()) << line << ": " << reply.text;
    return reply.text;
  }
  json RunJson(const std::string& line) { return json::parse(Run(line)); }

  std::unique_ptr<HeadlessRunner> runner;
};

TEST_F(PromotionCommandsTest, ListsLeaveOutThisGameAndInstalledOnes) {
  const json more = RunJson("promotion more");
  // An ASSERT, because the entries are indexed below, and indexing a const json array past its end
  // is undefined.
  ASSERT_EQ(more.size(), 7u);
  for (const json& entry : more) {
    EXPECT_NE(entry["package"], "com.tallowfen.quietridge");
    EXPECT_EQ(entry["picture"]["from"], "shipped");
  }
  EXPECT_EQ(more[0]["name"], "Harbor Tug Rush");
  EXPECT_EQ(more[0]["picture"],
            (json{{"name", "harbortug"}, {"width", 128}, {"height", 128}, {"from", "shipped"}}));

  // The game asks the device for its packages once: a package installed later is not seen.
  Run("packages set com.tallowfen.pocketorbit");
  // The device's package is set before this first look at the package list, so it is in the
  // answer. The second set, further down, changes nothing in the same query, which shows that the
  // first answer was kept.
  EXPECT_EQ(Run("promotion packages"), R"(["com.tallowfen.pocketorbit"])");
  const json offered = RunJson("promotion highly");
  const json all = RunJson("promotion highly all");
  // One package is installed, so the full list is exactly one longer than the offered one. The
  // installed game heads the full list with its flag set, and the offered list starts with
  // another.
  EXPECT_EQ(all.size(), offered.size() + 1);
  EXPECT_EQ(all[0]["name"], "Pocket Orbit");
  EXPECT_EQ(all[0]["installed"], true);
  EXPECT_NE(offered[0]["name"], "Pocket Orbit");
  Run("packages set com.tallowfen.harbortug");
  EXPECT_EQ(Run("promotion packages"), R"(["com.tallowfen.pocketorbit"])");
}

TEST_F(PromotionCommandsTest, TheIconMovesOnOnlyWhenAskedTo) {
  // Asking for the icon twice in a row shows that a plain query leaves the index at 0.
  EXPECT_EQ(RunJson("promotion icon")["index"], 0);
  EXPECT_EQ(RunJson("promotion icon")["next"]["name"], "Harbor Tug Rush");
  // Each next answers the game at the index and then steps on: the first call takes 0 and leaves
  // 1, the second takes 1 and leaves 2. That is why the query below reports index 2 and a third
  // game as the coming one.
  EXPECT_EQ(RunJson("promotion icon next")["name"], "Harbor Tug Rush");
  EXPECT_EQ(RunJson("promotion icon next")["name"], "Moss Kingdom");
  const json icon = RunJson("promotion icon");
  EXPECT_EQ(icon["index"], 2);
  EXPECT_EQ(icon["next"]["name"], "Pocket Orbit");
}

TEST_F(PromotionCommandsTest, TheCacheIsMadeOnTheFirstRunAndATextCanReplaceIt) {
  const json cache = RunJson("promotion cache");
  EXPECT_EQ(cache["folder"], "Cache/JsonDataHarbor1");
  EXPECT_EQ(cache["more"]["source"], "shipped");
  // On the first run the content still comes from the shipped file, yet a cached copy already
  // exists, so source and cached are separate facts.
  EXPECT_EQ(cache["more"]["cached"], true);
  EXPECT_EQ(cache["highly"]["file"], "HighlyPromotionLocalJson.txt");

  // In a raw string the backslashes reach the console as written, where they keep the inner quotes
  // inside the one quoted argument.
  Run(R"(promotion apply more "{\"AdContent\": [{\"IconUrl\": \"brickbaker.png\", )"
      R"(\"AndroidPackageName\": \"com.tallowfen.brickbaker\", \"IOSAppStoreId\": \"\", )"
      R"(\"Name\": \"Brick Baker\", \"Description\": \"Bricks.\"}]}")");
  // The applied text does not take effect at once: the old seven entries still answer here, and
  // the single new one after 0.25 s.
  EXPECT_EQ(RunJson("promotion more").size(), 7u);
  Run("advance seconds 0.25");
  const json more = RunJson("promotion more");
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(more[0]["description"], "Bricks.");
  EXPECT_EQ(RunJson("promotion cache")["more"]["source"], "cache");
  // A reload reads the replaced text again and does not return to the shipped seven. The other
  // list keeps its own count of four.
  EXPECT_EQ(RunJson("promotion reload"), (json{{"more", 1}, {"highly", 4}}));
}

TEST_F(PromotionCommandsTest, StoreLinksAndRemoteValues) {
  // The equals sign inside the referrer is written as %3D, so that utm_source=more_games stays the
  // value of one query parameter.
  EXPECT_EQ(Run("promotion link com.tallowfen.glaciergolf more_games"),
            "https://apps.example.com/store/apps/details?id=com.tallowfen.glaciergolf"
            "&referrer=utm_source%3Dmore_games");
  // Goes past Run, which would record the expected error as a failure. The name holds & and =,
  // which would add a parameter of their own to the link's query.
  const Reply bad = runner->GetConsole().Execute("promotion link com.x&y=1");
  EXPECT_TRUE(bad.IsError());
  EXPECT_EQ(bad.text, "promotion link: bad PACKAGE 'com.x&y=1': no store page link (see the log)");

  Run("advance frames 10");
  EXPECT_EQ(RunJson("promotion remote"), (json{{"state", "fetched"}, {"high", ""}, {"more", ""}}));
  EXPECT_EQ(Run("store get HasDefaultRemoteConfig"), "1");
}

// The menu's displays as the console reads them, from the game's own start.
TEST_F(PromotionCommandsTest, TheDisplaysAnswerWhatTheMenuShows) {
  // Written before more time passes, so the menu runs its next 0.6 s with the value in place.
  Run("store set int FIRSTTIME 1");
  Run("advance seconds 0.6");
  const json popup = RunJson("promotion popup");
  EXPECT_EQ(popup["shown"], true);
  EXPECT_EQ(popup["pulsing"], true);
  EXPECT_NE(popup["game"]["package"], "com.tallowfen.quietridge");
  EXPECT_EQ(RunJson("promotion icon shown")["game"], "Harbor Tug Rush");
  EXPECT_EQ(RunJson("promotion badge")["on"], true);
  // Before the panel has been opened it is not filled; this is the state that the entries checked
  // below are compared with.
  EXPECT_EQ(RunJson("promotion panel")["filled"], false);

  // Opening from the popup does two things: the popup is hidden in the reply itself, and the panel
  // is open with its entries when read one frame later.
  EXPECT_EQ(RunJson("promotion popup open")["shown"], false);
  Run("advance frames 1");
  const json panel = RunJson("promotion panel");
  EXPECT_EQ(panel["open"], true);
  ASSERT_EQ(panel["entries"].size(), 7u);
  // The label carries a number counted from 1, while the featured list below holds positions
  // counted from 0.
  EXPECT_EQ(panel["entries"][0]["name"], "1.Harbor Tug Rush");
  EXPECT_EQ(panel["featured"], (json{0, 1, 2, 3, 4}));
  EXPECT_EQ(RunJson("promotion fixed")["tags"]["moreGames"], "quietridge_moregames");
  EXPECT_EQ(RunJson("promotion banner")["index"], 0);
}

// Each case breaks one promotion file of a copy of the shipped assets.
TEST(PromotionStartUpTest, BadProductSettingsOrPromotionContentStopStartUp) {
  namespace fs = std::filesystem;
  // The contents replace the named file entirely, and the path is relative to the assets folder.
  struct Case {
    const char* name;
    std::string file;
    std::string contents;
    std::string message;  // after the file's path
  };
  const Case cases[] = {
      {"store address with a query", "product.json",
       R"({"packageId": "com.tallowfen.quietridge", "storeAddress": "https://a.test/x?y=1"})",
       ": /storeAddress: store address must have no query or fragment"},
      {"picture not shipped", "promotion/HighlyPromotionLocalJson.json",
       R"({"AdContent": [{"GameName": "A", "GameTextureName": "a.png", "GamePackageId": )"
       R"("com.a.b", "DisplayWeight": "1"}]})",
       ": /AdContent/0: field \"GameTextureName\" names \"a.png\", which is not shipped in "
       "HighlyPromotionIcon/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TestFolder folder("sniper-promotion-startup");
    const fs::path assets = folder / "assets";
    // The target folder does not exist yet, so the copy creates it. Each case starts from a full
    // copy of its own, and one broken file cannot affect the next case.
    fs::copy(SNIPER_ASSETS_DIR, assets, fs::copy_options::recursive);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the runner reads it.
    std::ofstream(assets / c.file, std::ios::trunc) << c.contents;
    HeadlessOptions options;
    options.headless = true;
    options.fresh = true;
    options.assetsDir = assets;
    HeadlessRunner runner(options);
    // A failed start is kept in the runner as a value, which has to be present before the next
    // line looks into it.
    ASSERT_TRUE(runner.StartupError().has_value());
    EXPECT_EQ(runner.StartupError()->Message(), (assets / c.file).string() + c.message);
  }
  // The counterpart with nothing broken: it shows that the errors above come from the replaced
  // files and not from the shipped assets.
  HeadlessOptions options = apptest::FreshRun();
  HeadlessRunner runner(options);
  EXPECT_FALSE(runner.StartupError().has_value());
  EXPECT_EQ(runner.GetEngine().GetApplication().identifier, "com.tallowfen.quietridge");
}

}  // namespace
}  // namespace app
