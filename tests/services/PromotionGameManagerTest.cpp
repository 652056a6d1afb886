#include "services/PromotionGameManager.h"

#include <gtest/gtest.h>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "platform/standins/AndroidBridge.h"
#include "services/ProductSettings.h"
#include "services/PromotionText.h"
#include "support/PromotionFixture.h"

namespace {

using namespace promotiontest;
using Lines = std::vector<std::string>;
using TextSource = PromotionGameManager::TextSource;

// text with each UTF-8 "\xC3\xA9" written as Latin-1's one byte, as a text from outside may come.
std::string Latin1(std::string text) {
  for (std::size_t at = text.find("\xC3\xA9"); at != std::string::npos;
       at = text.find("\xC3\xA9", at)) {
    text.replace(at, 2, "\xE9");
  }
  return text;
}

class PromotionGameManagerTest : public PromotionFixture {
 protected:
  // Two games of the studio with shipped icons and pictures.
  void ShipTwoGames() {
    // Pictures are shipped by bare name, while the texts below name them with ".png"; the manager
    // joins the two by cutting the ending off, so both spellings have to agree.
    ShipIcons({"alpha", "beta"});
    ShipPictures({"alpha_big", "beta_big"});
    ShipTexts(MoreGamesText({{"Alpha", "alpha.png"}, {"Beta", "beta.png"}}),
              HighlyText({{"Alpha", "alpha_big.png"}, {"Beta", "beta_big.png"}}));
  }
};

// Covers both sides of the cache: with an empty data folder the texts are copied from the assets,
// and from then on the copy wins, even when the assets change.
TEST_F(PromotionGameManagerTest, FirstRunCachesTheShippedTextsAndTheNextRunReadsTheCache) {
  ShipTwoGames();
  {
    // The inner block ends the life of this reference before StartRun begins another run, so no
    // later check can use the earlier manager.
    PromotionGameManager& manager = StartManager();
    EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (Lines{"Alpha", "Beta"}));
    EXPECT_EQ(Names(manager._highlyPromotionGameList), (Lines{"Alpha", "Beta"}));
    EXPECT_EQ(manager.CommonTextSource(), TextSource::Shipped);
    EXPECT_EQ(manager.HighlyTextSource(), TextSource::Shipped);
    EXPECT_EQ(manager.targetFilePath, CacheFolder());
    // Shows that the cache folder did not exist yet when the manager looked for it.
    EXPECT_TRUE(Logged("not dictionary   Cache/JsonDataHarbor1"));
    // One line for each of the two texts, since neither had a cached copy.
    EXPECT_EQ(CountLogged(" not saved"), 2);
    // The copy must match the shipped file byte for byte; a changed byte would mean that the text
    // was rewritten on its way to the cache.
    EXPECT_EQ(ReadFile(CachedMore()), ReadFile(ShippedMore()));
    EXPECT_EQ(ReadFile(CachedHighly()), ReadFile(ShippedHighly()));
  }
  // The shipped texts change (an update of the game); the device keeps its cache.
  ShipTexts(MoreGamesText({{"Alpha", "alpha.png"}}), HighlyText({{"Beta", "beta_big.png"}}));
  // The log checked from here on belongs to the new run: "not dictionary" was logged above and
  // must be absent below.
  StartRun();
  PromotionGameManager& manager = StartManager();
  // The shipped texts now hold one entry each, so two names per list can only have come from the
  // cache.
  EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (Lines{"Alpha", "Beta"}));
  EXPECT_EQ(Names(manager._highlyPromotionGameList), (Lines{"Alpha", "Beta"}));
  EXPECT_EQ(manager.CommonTextSource(), TextSource::Cache);
  EXPECT_EQ(CountLogged("Already Had"), 2);
  EXPECT_FALSE(Logged("not dictionary"));
  EXPECT_FALSE(Logged(" not saved"));
}

TEST_F(PromotionGameManagerTest, ListsAreReadAShortDelayAfterEachEnable) {
  ShipTwoGames();
  StartRun();
  // The component is added directly instead of through StartManager, which returns with the lists
  // already filled; here the test has to control the time itself.
  PromotionGameManager& manager =
      engine->CreateGameObject("PromotionGameManager").AddComponent<PromotionGameManager>();
  // After 0.01 s nothing may be loaded, and after 0.025 s in total both entries must be, so the
  // delay has to end between those two moments.
  engine->Tick(0.01f);
  EXPECT_TRUE(manager.CommonPromotionGameInfoList().empty());
  engine->Tick(0.015f);
  EXPECT_EQ(manager.CommonPromotionGameInfoList().size(), 2u);

  // The cached text is what an enable reads again; the old entries are replaced.
  WriteFile(CachedMore(), MoreGamesText({{"Beta", "beta.png"}}));
  // Switching the object off and on is a fresh enable, which starts the short delay again.
  manager.gameObject().SetActive(false);
  manager.gameObject().SetActive(true);
  // Still the two old entries: an enable does not empty the list, so callers see the earlier
  // content until the new read is done.
  EXPECT_EQ(manager.CommonPromotionGameInfoList().size(), 2u);
  RunFrames(3);
  EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (Lines{"Beta"}));
}

// Keeps the single-instance rule: the manager that came first remains the instance, and a later
// one removes itself.
TEST_F(PromotionGameManagerTest, TheFirstManagerStaysAcrossScenesAndALaterOneGoes) {
  ShipTwoGames();
  PromotionGameManager& first = StartManager();
  PromotionGameManager& second =
      engine->CreateGameObject("Another").AddComponent<PromotionGameManager>();
  // The later manager is counted as gone only after a frame has run, so the checks wait for one.
  RunFrames(1);
  EXPECT_EQ(PromotionGameManager::instance.Get(), &first);
  EXPECT_TRUE(engine->IsKeptAcrossScenes(first.gameObject()));
  EXPECT_EQ(engine->FindObjectsOfType<PromotionGameManager>().size(), 1u);
  // The reference must not be read any more, because the engine no longer lists its component; the
  // cast just marks the variable as used without touching the object.
  static_cast<void>(second);
}

TEST_F(PromotionGameManagerTest, ThisGamesOwnEntryIsInNeitherList) {
  ShipIcons({"alpha", "self"});
  ShipPictures({"alpha_big", "self_big"});
  // The own entry stands first in one text and last in the other, so skipping it must neither stop
  // the read nor depend on its position. It is recognised by the package kSelf, not by its name.
  ShipTexts(MoreGamesText({{"Self", "self.png", kSelf}, {"Alpha", "alpha.png"}}),
            HighlyText({{"Alpha", "alpha_big.png"}, {"Self", "self_big.png", kSelf}}));
  PromotionGameManager& manager = StartManager();
  EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (Lines{"Alpha"}));
  EXPECT_EQ(Names(manager._highlyPromotionGameList), (Lines{"Alpha"}));
  EXPECT_EQ(Names(manager.GetHighlyPromotionIconListWithOutSelf()), (Lines{"Alpha"}));
}

// Separates storing from offering: the field keeps each entry that was read, while the getter
// leaves out games found on the device.
TEST_F(PromotionGameManagerTest, AnInstalledGameStaysStoredButIsNotOffered) {
  ShipIcons({"a"});
  ShipPictures({"a", "b", "c"});
  ShipTexts(MoreGamesText({{"A", "a.png"}}),
            HighlyText({{"A", "a.png"}, {"B", "b.png"}, {"C", "c.png"}}));
  StartRun();
  // Entries made without a package get "com.studio." plus their name, so the first identifier
  // matches B. The second matches no entry and must have no effect.
  engine->Get<platform::AndroidBridge>().SetInstalledPackages({"com.studio.B", "com.other.x"});
  PromotionGameManager& manager = StartManager();
  EXPECT_EQ(Names(manager._highlyPromotionGameList), (Lines{"A", "B", "C"}));
  EXPECT_EQ(Names(manager.HighlyPromotionGameInfoList()), (Lines{"A", "C"}));
}

// Adds a listener that records the event values in order, so a test can compare the number of icon
// calls with the number of events.
class IconCycleTest : public PromotionGameManagerTest {
 protected:
  // Every value "ON_Promotion_Ads_On" carried.
  void Listen() {
    // Tests call this after StartManager, so an event raised while the manager starts would not be
    // counted as the result of an icon call.
    EventDispatcher::GetInstance().GetEventManagerInstance().AddEventListener(
        EventStringEnum::OnPromotionAdsOn, &IconCycleTest::OnAdsOn, this);
  }
  void OnAdsOn(bool on) { raised.push_back(on); }
  std::vector<bool> raised;
};

// The own entry sits between A and B to show that the cycle runs over the filtered list: three
// entries, with no gap where Self stood.
TEST_F(IconCycleTest, ThreeEntriesCycleFromTheFirstAndEachCallRaisesTrue) {
  ShipIcons({"a", "b", "c", "self"});
  ShipTexts(
      MoreGamesText({{"A", "a.png"}, {"Self", "self.png", kSelf}, {"B", "b.png"}, {"C", "c.png"}}),
      HighlyText({}));
  PromotionGameManager& manager = StartManager();
  Listen();
  // Peeking before the first call must leave the index at 0, otherwise the sequence below would
  // begin with B.
  EXPECT_EQ(manager.PeekIconAdsMessageItem()->gameName, "A");
  Lines shown;
  for (int i = 0; i < 5; ++i) {
    // value() throws on an empty optional, so a missing entry fails here instead of adding a wrong
    // name.
    shown.push_back(manager.GetIconAdsMessageItem().value().gameName);
  }
  // The indexes used are 0, 1, 2, then 0 and 1 again after the wrap at the end of the list.
  EXPECT_EQ(shown, (Lines{"A", "B", "C", "A", "B"}));
  EXPECT_EQ(raised, std::vector<bool>(5, true));
  // The index names the entry to show next, not the one shown last: five steps over three entries
  // leave 5 - 3 = 2, which is C.
  EXPECT_EQ(manager.adsIconIndex, 2);
  // A look ahead moves nothing on and raises nothing.
  EXPECT_EQ(manager.PeekIconAdsMessageItem()->gameName, "C");
  EXPECT_EQ(raised.size(), 5u);
}

// The stored index can outlast the list it was made for. Any value outside 0 to size - 1 counts as
// 0, so A is shown and the index moves on to 1.
TEST_F(IconCycleTest, AnIndexPastAShorterListStartsOver) {
  ShipIcons({"a", "b"});
  ShipTexts(MoreGamesText({{"A", "a.png"}, {"B", "b.png"}}), HighlyText({}));
  PromotionGameManager& manager = StartManager();
  // With two entries, 2 is just past the end, 7 is far past it and -3 is below it. A plain
  // remainder would not do: 7 % 2 is 1, which gives B, and -3 % 2 is -1 in C++.
  for (int index : {2, 7, -3}) {
    SCOPED_TRACE(index);
    manager.adsIconIndex = index;
    EXPECT_EQ(manager.GetIconAdsMessageItem().value().gameName, "A");
    EXPECT_EQ(manager.adsIconIndex, 1);
  }
}

// The text has an entry, but it is this game's own, so the list is empty after filtering. The call
// must then return no value and still raise the event, with false.
TEST_F(IconCycleTest, WithNoEntryEveryCallRaisesFalse) {
  ShipIcons({"self"});
  ShipTexts(MoreGamesText({{"Self", "self.png", kSelf}}), HighlyText({}));
  PromotionGameManager& manager = StartManager();
  Listen();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(manager.GetIconAdsMessageItem().has_value());
  }
  EXPECT_EQ(raised, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(manager.PeekIconAdsMessageItem().has_value());
}

// The index comes from cutting four characters off the end, whatever they are, and comparing the
// rest exactly, with upper and lower case kept apart; -1 means not found.
TEST(LocalTextureIndexTest, MatchesTheNameWithoutItsLastFourCharacters) {
  PromotionTextureList list;
  // The one-letter name is there to catch a text name without an ending, which gets shortened to
  // it.
  for (const char* name : {"icon3", "icon7", "i"}) {
    auto texture = std::make_shared<PromotionTexture>();
    texture->name = name;
    list.push_back(texture);
  }
  struct Case {
    const char* textureName;
    int index;
  };
  // "icon7" loses "con7" and matches "i" at 2, while "icon7.pn" becomes "icon" and matches
  // nothing. ".png" leaves an empty name, and names shorter than four characters must give -1
  // rather than cut past their start.
  const Case cases[] = {
      {"icon7.png", 1}, {"icon7.jpg", 1}, {"icon3.png", 0},   {"Icon7.png", -1},
      {"icon7", 2},     {"icon7.pn", -1}, {"xicon7.png", -1}, {".png", -1},
      {"png", -1},      {"", -1},         {"i.png", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textureName);
    EXPECT_EQ(PromotionGameManager::LocalTextureIndex(list, c.textureName), c.index);
  }
}

TEST_F(PromotionGameManagerTest, AnIconUrlOfIcon7FindsTheShippedIcon7) {
  ShipIcons({"icon3", "icon7"});
  ShipTexts(MoreGamesText({{"Seven", "icon7.png"}}), HighlyText({}));
  PromotionGameManager& manager = StartManager();
  // Stops the test on an empty list, since front() on one is undefined behaviour.
  ASSERT_EQ(manager.CommonPromotionGameInfoList().size(), 1u);
  const MoreGameInfo& seven = manager.CommonPromotionGameInfoList().front();
  ASSERT_TRUE(seven.commonGameIconTexture);
  EXPECT_EQ(seven.commonGameIconTexture->name, "icon7");
  EXPECT_EQ(seven.commonGameIconTexture->AsTexture(), (platform::Texture{"icon7", 4, 4}));
  // A shipped picture keeps its four channels, unlike one read from the cache, which ends up with
  // three.
  EXPECT_EQ(seven.commonGameIconTexture->channels, 4);
}

// Follows the search order for a picture. A is shipped, C is only in the cache, D is in neither
// place and is dropped, and E shares the picture of A, which is allowed.
TEST_F(PromotionGameManagerTest, APictureNotShippedComesFromTheCacheElseTheEntryIsDropped) {
  ShipIcons({"a"});
  ShipPictures({"a_big"});
  // The cached files must exist before the manager starts, because an entry whose picture cannot
  // be found at the read is left out.
  WritePng(CachedIcons() / "c.png", 6, 5, 4);
  WritePng(CachedPictures() / "c_big.png", 16, 8, 4);
  ShipTexts(MoreGamesText({{"A", "a.png"}, {"C", "c.png"}, {"D", "d.png"}, {"E", "a.png"}}),
            HighlyText({{"A", "a_big.png"}, {"D", "d_big.png"}, {"C", "c_big.png"}}));
  PromotionGameManager& manager = StartManager();
  EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (Lines{"A", "C", "E"}));
  EXPECT_EQ(Names(manager._highlyPromotionGameList), (Lines{"A", "C"}));
  // D is missing its picture in both texts, which makes one line per list.
  EXPECT_EQ(CountLogged("Image Not Load"), 2);
  // A cached picture is read as 24-bit RGB at its own size.
  const PromotionTexture& cached = *manager.CommonPromotionGameInfoList()[1].commonGameIconTexture;
  EXPECT_EQ(cached.width, 6);
  EXPECT_EQ(cached.height, 5);
  // The file was written with four channels, so three here proves that the alpha channel is
  // removed while reading.
  EXPECT_EQ(cached.channels, 3);
  // 6 * 5 * 3 = 90 bytes, so the rows follow each other without padding.
  EXPECT_EQ(cached.pixels.size(), 6u * 5u * 3u);
}

// Names outside ASCII reach the cache byte for byte, and this run and the next read them back.
TEST_F(PromotionGameManagerTest, ApplyJsonDataKeepsTheTextAsUtf8ForThisRunAndTheNext) {
  const char* const names[] = {
      "Caf\xC3\xA9",                           // two bytes
      "\xE2\x82\xAC 5 Sniper",                 // three
      "Target \xF0\x9F\x8E\xAF",               // four
      "\xE7\x8B\x99\xE5\x87\xBB\xE6\x89\x8B",  // CJK
      "plain",
  };
  ShipTwoGames();
  for (const char* name : names) {
    SCOPED_TRACE(PromotionEcho(name));
    StartRun();
    PromotionGameManager& manager = StartManager();
    const std::string more = MoreGamesText({{name, "beta.png", "com.studio.cafe"}});
    const std::string highly = HighlyText({{name, "beta_big.png", "com.studio.cafe"}});
    manager.ApplyJsonData(false, more);
    manager.ApplyJsonData(true, highly);
    EXPECT_EQ(ReadFile(CachedMore()), more);
    EXPECT_EQ(ReadFile(CachedHighly()), highly);
    engine->Tick(0.25f);
    EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (Lines{name}));
    EXPECT_EQ(Names(manager._highlyPromotionGameList), (Lines{name}));

    StartRun();
    PromotionGameManager& next = StartManager();
    EXPECT_EQ(next.CommonTextSource(), TextSource::Cache);
    EXPECT_EQ(Names(next.CommonPromotionGameInfoList()), (Lines{name}));
    EXPECT_EQ(Names(next._highlyPromotionGameList), (Lines{name}));
  }
}

TEST_F(PromotionGameManagerTest, ApplyJsonDataRefusesATextTooLongOrNotUtf8) {
  struct Case {
    const char* what;
    std::string text;
    std::string logged;
  };
  const Case cases[] = {
      {"too long", std::string(kMaxPromotionTextBytes + 1, ' '),
       "Promotion: refused a text of 262145 bytes for HighlyPromotionLocalJson.txt"},
      {"a Latin-1 byte", Latin1(HighlyText({{"Caf\xC3\xA9", "beta_big.png"}})),
       "Promotion: refused a text for HighlyPromotionLocalJson.txt that is not UTF-8"},
  };
  ShipTwoGames();
  PromotionGameManager& manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = ReadFile(CachedHighly());
    manager.ApplyJsonData(true, c.text);
    EXPECT_EQ(ReadFile(CachedHighly()), before) << "refused before anything is written";
    EXPECT_TRUE(Logged(c.logged));
  }
}

TEST(PromotionUtf8Test, OnlyWellFormedUtf8IsText) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"plain {\"a\": 1}\n", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC 5", true},
      {"\xF0\x9F\x8E\xAF!", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF, the last
      {std::string("a\0b", 3), true},
      {"\xFF\xFE", false},          // bytes that start no character
      {"\xE9t\xE9", false},         // Latin-1
      {"\xC3", false},              // a sequence cut short
      {"\xE2\x82x", false},         // a sequence broken by ASCII
      {"\x80", false},              // a continuation byte alone
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x80\xAF", false},      // overlong, three bytes
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PromotionEcho(c.text));
    EXPECT_EQ(IsUtf8Text(c.text), c.utf8);
  }
}

// Each case spoils the cached more-games text of a device in its own way.
TEST_F(PromotionGameManagerTest, ACacheThatCannotBeReadIsMadeAgainOnceFromTheShippedText) {
  // The shipped text is the fallback in each case, so the list must come out as Alpha and Beta
  // however the cached file was spoilt.
  ShipTwoGames();
  // Lies in the data folder but outside the cache folder, so a link to it leaves the allowed
  // place.
  const fs::path outside = data / "elsewhere.txt";
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing and get both paths as
    // arguments.
    void (*spoil)(const fs::path& cached, const fs::path& outside);
    const char* why;
    bool replaced;  // the spoilt entry is a file with the shipped text afterwards
  };
  const Case cases[] = {
      {"larger than a text may be",
       [](const fs::path& cached, const fs::path&) {
         WriteFile(cached, std::string(kMaxPromotionTextBytes + 1, ' '));
       },
       "is larger than 262144 bytes", true},
      {"a link out of the folder",
       [](const fs::path& cached, const fs::path& outside) {
         // The target is a valid text with Beta alone. If the link were followed, the list would
         // show one name, which tells a followed link from a refused one.
         WriteFile(outside, MoreGamesText({{"Beta", "beta.png"}}));
         fs::create_symlink(outside, cached);
       },
       "leads outside its folder", true},
      {"a broken link",
       [](const fs::path& cached, const fs::path&) { fs::create_symlink("nowhere.txt", cached); },
       "is not a regular file", true},
      {"a folder",
       [](const fs::path& cached, const fs::path&) { fs::create_directories(cached / "inside"); },
       "is not a regular file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the last case left behind, including links, which are deleted without touching
    // their target. The highly recommended copy goes too, which is why that list counts as Shipped
    // at the end of the loop.
    fs::remove_all(CacheFolder());
    fs::remove_all(outside);
    // The folder has to be there before the run, because the spoilt entry is put into it before
    // any manager exists.
    fs::create_directories(CacheFolder());
    c.spoil(CachedMore(), outside);
    const std::string outsideBefore = fs::exists(outside) ? ReadFile(outside) : "";
    StartRun();
    PromotionGameManager& manager = StartManager();
    EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (Lines{"Alpha", "Beta"}));
    EXPECT_EQ(manager.CommonTextSource(), TextSource::Recreated);
    // Exactly one line: the copy is made again once and the manager does not keep trying.
    EXPECT_EQ(CountLogged("Promotion: Cache/JsonDataHarbor1/CommmonPromotionLocalJson.txt " +
                          std::string(c.why) + "; it is made again from the shipped text"),
              1);
    // symlink_status looks at the entry itself. With status, a link left in place would pass as
    // the regular file it points to.
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(CachedMore())), c.replaced);
    if (c.replaced) {
      EXPECT_EQ(ReadFile(CachedMore()), ReadFile(ShippedMore()));
    } else {
      // The folder holds another folder and stays where it is. The list is still filled from the
      // shipped text, so a failed replacement costs only the cache.
      EXPECT_TRUE(Logged("CommmonPromotionLocalJson.txt cannot be replaced"));
    }
    if (fs::exists(outside)) {
      // Writing through the link would have changed the target, so equal content shows that the
      // link itself was replaced.
      EXPECT_EQ(ReadFile(outside), outsideBefore);
    }
    // The other list was not touched.
    EXPECT_EQ(manager.HighlyTextSource(), TextSource::Shipped);
  }
}

// Without a place to write, the manager has to work from the assets alone and report empty paths
// instead of made-up ones.
TEST_F(PromotionGameManagerTest, WithoutADataFolderTheShippedTextsAreReadAndNothingIsWritten) {
  ShipTwoGames();
  StartRun(/*withData=*/false);
  PromotionGameManager& manager = StartManager();
  EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (Lines{"Alpha", "Beta"}));
  EXPECT_TRUE(manager.targetFilePath.empty());
  EXPECT_TRUE(manager.CachedTextureFolder(false).empty());
  // The test folder exists but was not given to the run, so anything found in it would have been
  // written without permission.
  EXPECT_TRUE(fs::is_empty(data.path()));
}

TEST_F(PromotionGameManagerTest, StorePagesOpenOnlyInTheStoresOwnForm) {
  ShipTwoGames();
  // Written before the manager starts, so that the address checked below comes from these
  // settings.
  WriteFile(assets / "product.json", ProductText("com.studio.self", "https://store.test/apps"));
  ShipCrossPromotionPictures(assets.path());
  PromotionGameManager& manager = StartManager();
  auto& bridge = engine->Get<platform::AndroidBridge>();
  // The "=" inside the referrer value is written as %3D; unescaped it would no longer be plain
  // data within that one query field.
  EXPECT_EQ(manager.StorePageLink("com.studio.Alpha", "more"),
            "https://store.test/apps?id=com.studio.Alpha&referrer=utm_source%3Dmore");
  EXPECT_TRUE(manager.OpenStorePage("com.studio.Alpha", "more"));
  // The package holds characters that no identifier may have, so the call returns false and opens
  // nothing.
  EXPECT_FALSE(manager.OpenStorePage("javascript:alert(1)", "more"));
  // An "&" in the tag would end the referrer and add a query field of its own, so the tag is
  // checked as well as the package.
  EXPECT_FALSE(manager.OpenStorePage("com.studio.Alpha", "tag&x=1"));
  const auto opened = bridge.CallsOf(platform::AndroidBridge::CallKind::OpenURL);
  // Three calls but one opened address: the two refused ones never reached the bridge.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text,
            "https://store.test/apps?id=com.studio.Alpha&referrer=utm_source%3Dmore");
}

// The content the game ships, as start-up checks it and a first run reads it.
TEST(ShippedPromotionTest, TheShippedContentFollowsEveryRuleAndLoadsWhole) {
  EXPECT_FALSE(PromotionGameManager::CheckShippedContent(SNIPER_ASSETS_DIR).has_value());
  const auto product = ProductSettings::Load(SNIPER_ASSETS_DIR);
  ASSERT_TRUE(product) << product.error->Message();

  // A new data folder makes this a first run, so the lists come from the shipped texts and not
  // from an older cache.
  testsupport::TestFolder data("sniper-promotion-data");
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  config.dataFolder = data.path();
  platform::Engine engine(std::move(config));
  // Set before the manager exists, because its own entry is recognised by this identifier when the
  // lists are read.
  engine.GetApplication().identifier = product.value->packageId;
  PromotionGameManager& manager =
      engine.CreateGameObject("PromotionGameManager").AddComponent<PromotionGameManager>();
  // Three frames of 1/60 s make 0.05 s, longer than the delay after an enable.
  for (int i = 0; i < 3; ++i) {
    engine.Tick(1.0f / 60.0f);
  }
  EXPECT_EQ(manager.settings.storeAddress, product.value->storeAddress);
  // Lower bounds, so content can be added without changing the test, while a text that loads only
  // in part still fails.
  EXPECT_GE(manager.CommonPromotionGameInfoList().size(), 5u);
  EXPECT_GE(manager._highlyPromotionGameList.size(), 3u);
  for (const MoreGameInfo& info : manager.CommonPromotionGameInfoList()) {
    EXPECT_NE(info.androidGamePackageId, product.value->packageId);
    ASSERT_TRUE(info.commonGameIconTexture) << info.gameName;
  }
  for (const HighlyPromotionGameInfo& info : manager._highlyPromotionGameList) {
    EXPECT_GT(info.showWeight, 0) << info.gameName;
  }
  EXPECT_FALSE(engine.GetLog().Contains("Image Not Load"));
  // Dropped entries are logged as warnings, so an empty result means that nothing in the shipped
  // texts was left out.
  EXPECT_TRUE(engine.GetLog().TakeNew(platform::LogLevel::Warning).empty());
}

// Each case breaks one rule of a copy of the shipped promotion content.
TEST_F(PromotionGameManagerTest, BadShippedContentStopsStartUpNamingTheFileEntryAndRule) {
  struct Case {
    const char* name;
    std::string more;
    std::string picture;  // bytes of CommonPromotionIcon/a.png
    std::string message;  // after the assets folder
  };
  const std::string good = MoreGamesText({{"A", "a.png"}});
  const Case cases[] = {
      {"picture not shipped", MoreGamesText({{"A", "a.png"}, {"B", "b.png"}}), "",
       "/promotion/CommmonPromotionLocalJson.json: /AdContent/1: field \"IconUrl\" names "
       "\"b.png\", which is not shipped in CommonPromotionIcon/"},
      {"not UTF-8", Latin1(MoreGamesText({{"Caf\xC3\xA9", "a.png", "com.studio.cafe"}})), "",
       "/promotion/CommmonPromotionLocalJson.json: is not UTF-8 text"},
      {"bad package", MoreGamesText({{"A", "a.png", "com..x"}}), "",
       "/promotion/CommmonPromotionLocalJson.json: /AdContent/0: field \"AndroidPackageName\": "
       "package identifier has an empty segment; the entry is left out"},
      {"missing key", R"({"AdContent": [{"IconUrl": "a.png"}]})", "",
       "/promotion/CommmonPromotionLocalJson.json: /AdContent/0: field \"AndroidPackageName\" "
       "is required"},
      {"picture not a PNG", good, "GIF89a",
       "/promotion/CommonPromotionIcon: a.png: picture is not a PNG file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Promotion());
    ShipIcons({"a"});
    ShipPictures({"a"});
    if (!c.picture.empty()) {
      WriteFile(CommonIcons() / "a.png", c.picture);
    }
    ShipTexts(c.more, HighlyText({{"A", "a.png"}}));
    const auto error = PromotionGameManager::CheckShippedContent(assets.path());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), assets.path().string() + c.message);
  }
  for (const std::string& more :
       {good, MoreGamesText({{"Caf\xC3\xA9", "a.png", "com.studio.cafe"}})}) {
    SCOPED_TRACE(PromotionEcho(more));
    fs::remove_all(Promotion());
    ShipIcons({"a"});
    ShipPictures({"a"});
    ShipTexts(more, HighlyText({{"A", "a.png"}}));
    EXPECT_FALSE(PromotionGameManager::CheckShippedContent(assets.path()).has_value());
  }
}

}  // namespace
