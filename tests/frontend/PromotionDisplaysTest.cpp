/*
 * Tests the places where the menu advertises other games: the more-games panel, the recommended
 * popup, the rotating icon with its badge, and the buttons that open fixed store pages. The shared
 * fixture sets up a menu and a promotion manager; a test calls Start() so the manager reads its
 * lists, then adds the display it needs and drives it by button clicks, events and frames. Store
 * pages are checked through the calls recorded by the Android bridge, and timed behaviour by
 * running frames and looking just before and just after a change is due. The last test needs no
 * menu and covers the naming of cached pictures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "frontend/AdHighlyRecommented.h"
#include "frontend/AdsPromotionIcon.h"
#include "frontend/BlingGif.h"
#include "frontend/GameItem.h"
#include "frontend/IAP.h"
#include "frontend/MoreGameProtimotion.h"
#include "frontend/MoreGamesControllerFull.h"
#include "frontend/PromotionPicture.h"
#include "platform/standins/AndroidBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "services/PromotionGameManager.h"
#include "services/PromotionTexture.h"
#include "support/MenuWorld.h"

namespace {

using frontendtest::kFrame;
using frontendtest::MenuWorld;
using platform::AndroidBridge;
using platform::GameObject;

// The running game's own package. The panel test also gives it to a list entry, which must then be
// left out.
constexpr const char* kSelf = "com.tallowfen.quietridge";
constexpr const char* kStore = "https://apps.example.com/store/apps/details";

// The menu of MenuWorld with a promotion manager over the shipped promotion content and
// product settings; the game is the shipped product's own.
class PromotionDisplaysTest : public ::testing::Test {
 protected:
  PromotionDisplaysTest() {
    // Set before the manager is added, so the manager never sees another identifier while it reads
    // its lists.
    world.engine.GetApplication().identifier = kSelf;
    GameObject& services = world.engine.CreateGameObject("PromotionGameManager");
    manager = &services.AddComponent<PromotionGameManager>();
  }

  // Runs until the manager has read its lists and the menu has started.
  void Start() {
    // One frame starts the menu and 0.1 s adds six more. Displays made after this find filled
    // lists; the icon test that wants them empty makes its icon first.
    world.StartReturningPlayer();
    world.Run(0.1);
  }

  // An entry of the more-games list with a shipped icon.
  MoreGameInfo Game(const std::string& name, const std::string& package) const {
    MoreGameInfo info;
    info.gameName = name;
    info.gameDescription = name + " in one line";
    info.androidGamePackageId = package;
    info.textureName = "harbortug.png";
    // front() needs a non-empty list, so Game() is called after Start().
    info.commonGameIconTexture = manager->_commonLocalTexture2d.front();
    return info;
  }

  // The bridge keeps calls until ClearCalls(), so loops clear it before each click; otherwise the
  // links of earlier cases would be counted again.
  [[nodiscard]] std::vector<std::string> OpenedLinks() {
    std::vector<std::string> links;
    for (const auto& call :
         world.engine.Get<AndroidBridge>().CallsOf(AndroidBridge::CallKind::OpenURL)) {
      links.push_back(call.text);
    }
    return links;
  }
  [[nodiscard]] static std::string Link(const std::string& package, const std::string& tag) {
    // %3D is an encoded equals sign, which keeps utm_source and its tag together as the single
    // value of referrer. Package com.ab with tag T ends in ?id=com.ab&referrer=utm_source%3DT.
    return std::string(kStore) + "?id=" + package + "&referrer=utm_source%3D" + tag;
  }

  [[nodiscard]] double Now() const { return world.engine.GetTime().time; }

  // Owns the engine and so the manager's object; manager below is a plain pointer into it and must
  // not be used after the world is gone.
  MenuWorld world;
  PromotionGameManager* manager = nullptr;
};

// The more-games panel ------------------------------------------------------------------------

class MoreGamesPanelTest : public PromotionDisplaysTest {
 protected:
  // The panel on the menu's MoreGamePanel, with entries of a name, a description and an icon.
  MoreGamesControllerFull& MakePanel() {
    GameObject& panel = *world.menu->MoreGamePanel;
    MoreGamesControllerFull& controller = panel.AddComponent<MoreGamesControllerFull>();
    // The panel calls this once for each entry it shows. The entry is inactive while its parts are
    // attached, so it cannot be enabled half built, and the panel has to activate it, which the
    // first test checks. The lambda holds the fixture's this, which outlives the controller.
    controller._gameItem = [this](GameObject& grid) -> GameItem& {
      GameObject& entry = world.engine.CreateGameObject("GameItem", &grid);
      entry.SetActive(false);
      entry.AddComponent<platform::Button>();
      GameItem& item = entry.AddComponent<GameItem>();
      item._name = &world.engine.CreateGameObject("Name", &entry).AddComponent<platform::Text>();
      item._descripition =
          &world.engine.CreateGameObject("Description", &entry).AddComponent<platform::Text>();
      item._icon = &world.engine.CreateGameObject("Icon", &entry).AddComponent<platform::Image>();
      return item;
    };
    return controller;
  }

  static std::vector<std::string> EntryNames(const MoreGamesControllerFull& panel) {
    std::vector<std::string> names;
    for (const auto& item : panel._moreGameList) {
      // An entry reference can become empty, and "(gone)" then shows up in the failed comparison
      // instead of a null dereference.
      names.push_back(item ? item->_name->text : "(gone)");
    }
    return names;
  }
};

// The number is the place in the full list, not among the shown entries: Alpha is 1, the game
// itself takes 2 and is skipped, and Gamma stays 3.
TEST_F(MoreGamesPanelTest, EntriesAreNumberedByListPositionAndTheListIsShownOnce) {
  Start();
  MoreGamesControllerFull& panel = MakePanel();
  manager->_commonPromotionGameList = {Game("Alpha", "com.studio.alpha"), Game("Self", kSelf),
                                       Game("Gamma", "com.studio.gamma")};
  world.menu->_MoreButton();
  world.Run(kFrame);
  EXPECT_EQ(EntryNames(panel), (std::vector<std::string>{"1.Alpha", "3.Gamma"}));
  ASSERT_EQ(panel._moreGameList.size(), 2u);
  const GameItem& gamma = *panel._moreGameList[1];
  EXPECT_TRUE(gamma.gameObject().ActiveSelf());
  EXPECT_EQ(gamma._descripition->text, "Gamma in one line");
  EXPECT_EQ(gamma._url, "com.studio.gamma");
  EXPECT_EQ(gamma._icon->sprite.width, 128.0f);
  EXPECT_EQ(gamma.gameObject().transform.LocalScale(), glm::vec3(1.0f));

  // Closing only hides the panel; a later list is not shown when it opens again.
  panel.OnClickGameBtn();
  EXPECT_FALSE(panel.gameObject().ActiveSelf());
  // Replaced while the panel is closed. If opening rebuilt the entries, Delta would appear; if it
  // appended them, the child count would go past two.
  manager->_commonPromotionGameList = {Game("Delta", "com.studio.delta")};
  world.menu->_MoreButton();
  world.Run(kFrame);
  EXPECT_EQ(EntryNames(panel), (std::vector<std::string>{"1.Alpha", "3.Gamma"}));
  EXPECT_EQ(panel.gameObject().ChildCount(), 2);
}

// The cut lies between five and six characters: "com.ab" is opened as it is, while "com.a" and the
// empty string fall back to the default package.
TEST_F(MoreGamesPanelTest, AnEntryOpensItsStorePageOrTheDefaultGameForAShortIdentifier) {
  Start();
  const ProductSettings& settings = manager->settings;
  struct Case {
    const char* url;
    std::string opened;
  };
  const Case cases[] = {
      {"com.studio.alpha", Link("com.studio.alpha", settings.moreGamesSourceTag)},
      {"com.ab", Link("com.ab", settings.moreGamesSourceTag)},  // six characters: its own
      {"com.a", Link(settings.defaultGamePackageId, settings.moreGamesSourceTag)},
      {"", Link(settings.defaultGamePackageId, settings.moreGamesSourceTag)},
  };
  GameObject& entry = world.engine.CreateGameObject("GameItem");
  platform::Button& button = entry.AddComponent<platform::Button>();
  // No frame runs before the first click, so the item must hook its button as soon as it is added.
  // It also has to read _url at the click, since one item serves all four cases.
  GameItem& item = entry.AddComponent<GameItem>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    world.engine.Get<AndroidBridge>().ClearCalls();
    item._url = c.url;
    button.onClick.Invoke();
    EXPECT_EQ(OpenedLinks(), (std::vector<std::string>{c.opened}));
  }
}

// The highly-recommended popup ----------------------------------------------------------------

class PopupTest : public PromotionDisplaysTest {
 protected:
  // Builds the children before adding the component, because the popup finds its picture, buttons
  // and layer by itself; no test assigns them. Changing a child's name or place here breaks that
  // lookup. Only the son is switched off, so the component on the root stays active while the
  // popup is hidden.
  AdHighlyRecommented& MakePopup() {
    GameObject& root = world.engine.CreateGameObject("AdHighlyRecommented");
    GameObject& son = world.engine.CreateGameObject("RecommentedSonTrans", &root);
    GameObject& layer = world.engine.CreateGameObject("AnimationLayerTrans", &son);
    world.engine.CreateGameObject("Image_App", &layer).AddComponent<platform::RawImage>();
    world.engine.CreateGameObject("Button_Close", &layer).AddComponent<platform::Button>();
    world.engine.CreateGameObject("Button_DownLoad", &layer).AddComponent<platform::Button>();
    son.SetActive(false);
    return root.AddComponent<AdHighlyRecommented>();
  }
  static bool Shown(const AdHighlyRecommented& popup) {
    return popup._recommentedSonTrans->ActiveSelf();
  }
};

// The popup shows when playtimes divides evenly by four: 0, 4 and 8 do, while 5, 1 and 3 leave a
// remainder. The count is read from the menu at each check, so setting it just before the call is
// enough.
TEST_F(PopupTest, ShowsOnEveryFourthReturnCountingFromNoneAndHidesOtherwise) {
  Start();
  AdHighlyRecommented& popup = MakePopup();
  struct Case {
    int playtimes;
    bool shown;
  };
  const Case cases[] = {{0, true}, {4, true}, {8, true}, {5, false}, {1, false}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playtimes);
    // From the other state, so that both showing and hiding are seen.
    if (c.shown) {
      popup.HideAdHighlyRecommented();
    } else {
      popup.ShowAdHighlyRecommented();
    }
    world.menu->playtimes = c.playtimes;
    popup.CheckIsShowAdHighlyRecommented();
    EXPECT_EQ(Shown(popup), c.shown);
  }
}

TEST_F(PopupTest, WithEveryRecommendedGameInstalledTheCheckLeavesThePopupAsItIs) {
  std::vector<std::string> all;
  for (const std::string game : {"pocketorbit", "harbortug", "lanternlane", "glaciergolf"}) {
    all.push_back("com.tallowfen." + game);
  }
  world.engine.Get<AndroidBridge>().SetInstalledPackages(all);
  Start();
  // Proves that the popup stays hidden because all the games are installed, not because there was
  // nothing to recommend.
  ASSERT_FALSE(manager->_highlyPromotionGameList.empty());
  AdHighlyRecommented& popup = MakePopup();
  world.menu->playtimes = 0;
  popup.CheckIsShowAdHighlyRecommented();
  EXPECT_FALSE(Shown(popup));
  // Forced open with a count of 5, which would normally hide it. It stays open, so with no game to
  // offer the check returns before either showing or hiding.
  popup._recommentedSonTrans->SetActive(true);
  world.menu->playtimes = 5;
  popup.CheckIsShowAdHighlyRecommented();
  EXPECT_TRUE(Shown(popup));
  EXPECT_FALSE(popup.adhrm.has_value());
}

TEST_F(PopupTest, TheShownGameIsNotInstalledAndItsPicturePulsesUntilThePopupIsDisabled) {
  // Three of the four games are installed, which leaves one candidate and makes the choice certain
  // whatever the seed.
  world.engine.Get<AndroidBridge>().SetInstalledPackages(
      {"com.tallowfen.pocketorbit", "com.tallowfen.harbortug", "com.tallowfen.lanternlane"});
  Start();
  AdHighlyRecommented& popup = MakePopup();
  popup.ShowAdHighlyRecommented();
  ASSERT_TRUE(popup.adhrm.has_value());
  EXPECT_EQ(popup.adhrm->highlyGamePackageId, "com.tallowfen.glaciergolf");
  EXPECT_EQ(popup._recommentedImg->texture.width, 512);

  // The layer shrinks from 1 to 0.97 in half a second and grows back in the next half, so a cycle
  // takes one second. The samples fall at 0.25, 0.5, 1.0 and 1.25 s; the last equals the first and
  // shows that the pulse repeats. The scale moves about 0.001 a frame on average, so the tolerance
  // allows for roughly two frames.
  const platform::Transform& layer = popup._animationLayerTrans->transform;
  world.Run(0.25);
  EXPECT_NEAR(layer.LocalScale().x, 0.985f, 0.002f);
  world.Run(0.25);
  EXPECT_NEAR(layer.LocalScale().x, 0.97f, 0.002f);
  world.Run(0.5);
  EXPECT_NEAR(layer.LocalScale().x, 1.0f, 0.002f);
  world.Run(0.25);
  EXPECT_NEAR(layer.LocalScale().x, 0.985f, 0.002f);

  popup.SetEnabled(false);
  // Disabling ends the tween where it stands and does not put the scale back to 1, so the value is
  // compared with itself later.
  const float stopped = layer.LocalScale().x;
  world.Run(0.3);
  EXPECT_EQ(layer.LocalScale().x, stopped);
  EXPECT_FALSE(popup._animationTweener.IsActive());
}

// Both buttons hide the popup, but only the open button also brings up the panel. Showing it again
// in between proves that hiding is not final.
TEST_F(PopupTest, TheOpenButtonShowsTheMoreGamesPanelAndTheCloseButtonHides) {
  Start();
  AdHighlyRecommented& popup = MakePopup();
  popup.ShowAdHighlyRecommented();
  popup._openBtn->onClick.Invoke();
  EXPECT_FALSE(Shown(popup));
  EXPECT_TRUE(world.menu->MoreGamePanel->ActiveSelf());

  popup.ShowAdHighlyRecommented();
  popup._closeBtn->onClick.Invoke();
  EXPECT_FALSE(Shown(popup));
}

// The rotating icon and its badge -------------------------------------------------------------

class IconTest : public PromotionDisplaysTest {
 protected:
  // The icon with its "Image_Ads" tag and a badge of four frames under it.
  AdsPromotionIcon& MakeIcon(GameObject* parent = nullptr) {
    GameObject& icon = world.engine.CreateGameObject("AdsPromotionIcon", parent);
    icon.AddComponent<platform::Image>();
    icon.AddComponent<platform::Button>();
    world.engine.CreateGameObject("Image_Ads", &icon).AddComponent<platform::Image>();
    GameObject& badgeObject = world.engine.CreateGameObject("BlingGif", &icon);
    badgeObject.AddComponent<platform::Image>().SetEnabled(false);
    badge = &badgeObject.AddComponent<BlingGif>();
    for (const char* frame : {"f0", "f1", "f2", "f3"}) {
      badge->_gifSpriteList.push_back({frame, 8.0f, 8.0f});
    }
    return icon.AddComponent<AdsPromotionIcon>();
  }
  // An empty string means the icon holds no entry, which is its state before the lists are read.
  [[nodiscard]] static std::string Showing(const AdsPromotionIcon& icon) {
    return icon._adsMessageItem ? icon._adsMessageItem->gameName : "";
  }

  BlingGif* badge = nullptr;
};

// With the icon made at 0 s, looks at 4.9 and 5.1 s bracket the first change. The paused six
// seconds add no game time, so the last run ends at 10.1 s, just past the second change. Three
// entries are required so that the third look does not wrap round to the first.
TEST_F(IconTest, TheIconShowsAnEntryWhenEnabledAndTheNextEveryFiveSecondsOfGameTime) {
  Start();
  const std::vector<MoreGameInfo> games = manager->GetHighlyPromotionIconListWithOutSelf();
  ASSERT_GE(games.size(), 3u);
  AdsPromotionIcon& icon = MakeIcon();
  EXPECT_EQ(Showing(icon), games[0].gameName);
  EXPECT_TRUE(icon._iconImage->enabled());
  EXPECT_TRUE(icon._image_Ads->enabled());
  EXPECT_TRUE(icon._iconBtn->enabled());
  EXPECT_EQ(icon._iconImage->sprite.width, 128.0f);

  world.Run(4.9);
  EXPECT_EQ(Showing(icon), games[0].gameName);
  world.Run(0.2);
  EXPECT_EQ(Showing(icon), games[1].gameName);
  // Game time: a paused game holds the icon.
  world.engine.SetTimeScale(0.0f);
  world.Run(6.0);
  EXPECT_EQ(Showing(icon), games[1].gameName);
  world.engine.SetTimeScale(1.0f);
  world.Run(5.0);
  EXPECT_EQ(Showing(icon), games[2].gameName);

  icon._iconBtn->onClick.Invoke();
  EXPECT_TRUE(world.menu->MoreGamePanel->ActiveSelf());
}

TEST_F(IconTest, WithTheListsNotReadYetTheIconWaitsHiddenAndTriesAgainAtTwoSeconds) {
  AdsPromotionIcon& icon = MakeIcon();  // before the manager's first read
  EXPECT_EQ(Showing(icon), "");
  EXPECT_FALSE(icon._iconImage->enabled());
  EXPECT_FALSE(icon._image_Ads->enabled());
  EXPECT_FALSE(icon._iconBtn->enabled());
  Start();
  // Now() is subtracted to land at 1.8 s of game time however many frames Start() used; the icon
  // was made at time zero. Another 0.3 s passes the retry at two seconds.
  world.Run(1.8 - Now());
  EXPECT_FALSE(icon._iconImage->enabled());
  world.Run(0.3);
  EXPECT_EQ(Showing(icon), manager->GetHighlyPromotionIconListWithOutSelf()[0].gameName);
  EXPECT_TRUE(icon._iconImage->enabled());
}

TEST_F(IconTest, AnEmptiedListStopsTheIconOnItsLastPicture) {
  Start();
  AdsPromotionIcon& icon = MakeIcon();
  const platform::Sprite shown = icon._iconImage->sprite;
  // The icon's list is drawn from this one, so its next turn at five seconds finds nothing. It
  // drops its entry and stops timing, but keeps the picture and leaves the image enabled.
  manager->_commonPromotionGameList.clear();
  world.Run(5.1);
  EXPECT_FALSE(icon._adsMessageItem.has_value());
  EXPECT_FALSE(icon._isStartTiming);
  EXPECT_EQ(icon._iconImage->sprite, shown);
  EXPECT_TRUE(icon._iconImage->enabled());
}

TEST_F(IconTest, TheBadgeStepsThroughItsFramesAndFollowsTheEvent) {
  Start();
  MakeIcon();
  const auto frame = [this] { return badge->_blingImage->sprite.name; };
  ASSERT_TRUE(badge->_isBlingBling);
  EXPECT_TRUE(badge->_blingImage->enabled());
  // Seven frames are a little over a tenth of a second: one step each.
  const double step = 7 * kFrame;
  world.Run(kFrame);
  std::vector<std::string> frames{frame()};
  for (int i = 0; i < 5; ++i) {
    // Six samples over four pictures include the wrap from f3 back to f0 and end on f1, the
    // picture the badge is then stopped at.
    world.Run(step);
    frames.push_back(frame());
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f0", "f1"}));

  // The dispatcher is reached through a static instance, not through this engine, so the badge
  // hears the event only while it is subscribed.
  EventManager& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
  bus.TriggerEvent(EventStringEnum::OnPromotionAdsOn, false);
  EXPECT_FALSE(badge->_isBlingBling);
  EXPECT_FALSE(badge->_blingImage->enabled());
  const std::string stopped = frame();
  world.Run(0.5);
  EXPECT_EQ(frame(), stopped);

  // On again, it goes on from where it stopped.
  bus.TriggerEvent(EventStringEnum::OnPromotionAdsOn, true);
  EXPECT_TRUE(badge->_blingImage->enabled());
  // A single frame is enough: the badge moves from f1 to f2 at once when switched on, without
  // waiting another tenth of a second.
  world.Run(kFrame);
  EXPECT_EQ(frame(), "f2");

  // A disabled badge no longer listens.
  badge->SetEnabled(false);
  bus.TriggerEvent(EventStringEnum::OnPromotionAdsOn, false);
  EXPECT_TRUE(badge->_isBlingBling);
}

TEST_F(IconTest, TheIconSwitchesTheBadgeOnATenthOfASecondAfterEachChange) {
  Start();
  MakeIcon();
  // No frame has run since MakeIcon(), so the icon's delay from showing its first entry is still
  // pending. At 0.05 s the badge is still off; at 0.15 s the delay has passed and it is on.
  badge->BlingBling(false);
  world.Run(0.05);
  EXPECT_FALSE(badge->_isBlingBling);
  world.Run(0.1);
  EXPECT_TRUE(badge->_isBlingBling);
}

// The fixed store pages -----------------------------------------------------------------------

TEST_F(PromotionDisplaysTest, TheFixedListButtonOpensItsPageAndIgnoresAnyOtherIndex) {
  Start();
  const ProductSettings& settings = manager->settings;
  GameObject& object = world.engine.CreateGameObject("Featured");
  platform::Button& button = object.AddComponent<platform::Button>();
  MoreGameProtimotion& featured = object.AddComponent<MoreGameProtimotion>();
  // 0 and 4 are the ends of the five-entry list, and -1 and 5 lie just outside it. For those two
  // the expected list stays empty, meaning that no page may be opened at all.
  for (int index : {0, 4, -1, 5}) {
    SCOPED_TRACE(index);
    world.engine.Get<AndroidBridge>().ClearCalls();
    featured.index = index;
    button.onClick.Invoke();
    std::vector<std::string> expected;
    if (index >= 0 && index < 5) {
      expected.push_back(Link(settings.fixedList[static_cast<std::size_t>(index)].packageId,
                              settings.fixedListSourceTag));
    }
    EXPECT_EQ(OpenedLinks(), expected);
  }
}

// The index moves on before the picture is drawn, so the authored picture stays for the first
// interval and p1, not p0, follows it. p0 appears only after the wrap from p3.
TEST_F(PromotionDisplaysTest, TheBannerStepsThroughItsPicturesOnRealTimeFromTheFirstEachEnable) {
  Start();
  GameObject& object = world.engine.CreateGameObject("IAPButton");
  // Kept inactive until the delay and pictures are set, because the banner starts its stepping
  // when enabled.
  object.SetActive(false);
  object.AddComponent<platform::Image>().sprite = {"authored", 1.0f, 1.0f};
  IAP& banner = object.AddComponent<IAP>();
  // A little under the second the test steps by, so each second holds one change.
  banner.delayTime = 0.95f;
  banner.ad = &object;
  banner.ads = {platform::Sprite{"p0"}, platform::Sprite{"p1"}, platform::Sprite{"p2"},
                platform::Sprite{"p3"}};
  const auto picture = [&object] { return object.GetComponent<platform::Image>()->sprite.name; };
  object.SetActive(true);
  // Paused: the banner runs on real time.
  world.engine.SetTimeScale(0.0f);
  std::vector<std::string> shown{picture()};
  for (int i = 0; i < 5; ++i) {
    world.Run(1.0);
    shown.push_back(picture());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"authored", "p1", "p2", "p3", "p0", "p1"}));
  world.engine.SetTimeScale(1.0f);

  object.SetActive(false);
  object.SetActive(true);
  // Enabling resets the index but not the picture. As p1 is on show both before and after the next
  // step, only adIndex reveals that the step took place.
  EXPECT_EQ(banner.adIndex, 0);
  world.Run(0.5);
  EXPECT_EQ(picture(), "p1");  // what it showed, until the first step
  world.Run(0.6);
  EXPECT_EQ(banner.adIndex, 1);
  EXPECT_EQ(picture(), "p1");

  const ProductSettings& settings = manager->settings;
  for (int index : {1, 3, 7, -2}) {
    SCOPED_TRACE(index);
    world.engine.Get<AndroidBridge>().ClearCalls();
    // Set by hand with no frame before the click, so the banner cannot move it. Index 1 opens its
    // own page, and the other values tried, 3, 7 and -2, all open page 3.
    banner.adIndex = index;
    banner._IAPButton();
    const std::size_t page = index == 1 ? 1 : 3;
    EXPECT_EQ(OpenedLinks(), (std::vector<std::string>{
                                 Link(settings.banner[page].packageId, settings.bannerSourceTag)}));
  }
}

// A downloaded picture (in the cache, outside the assets) is entered from its bytes under a name
// of its folder and file, so the renderer draws it; the same picture again reuses the entry.
TEST(PromotionPictureNames, ACachedPictureIsEnteredFromItsBytes) {
  platform::Engine engine;
  PromotionTexture texture;
  texture.name = "icon7";
  texture.width = 2;
  texture.height = 1;
  texture.channels = 3;
  // Two pixels by one with three channels need 2 * 1 * 3 = 6 bytes, so the size fields and this
  // list must change together.
  texture.pixels = {1, 2, 3, 4, 5, 6};
  // Only the last folder and the file name without its ending go into the sprite name, in lower
  // case: Highly and icon7.png give highly_icon7 after the fixed prefix.
  texture.file = "/data/Cache/Texture/Highly/icon7.png";
  const platform::Sprite sprite = PromotionSprite(engine, texture);
  EXPECT_EQ(sprite.name, "promotion_cache_highly_icon7");
  EXPECT_EQ(sprite.width, 2.0f);
  const auto* entry = engine.Get<platform::SpriteLibrary>().Find(sprite.name);
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->rgba);
  // Kept from before the second call; if that call entered the picture anew, the comparison at the
  // end could differ.
  const auto bytes = entry->rgba;
  EXPECT_EQ(PromotionRawTexture(engine, texture).name, sprite.name);
  EXPECT_EQ(engine.Get<platform::SpriteLibrary>().Find(sprite.name)->rgba, bytes);
}

}  // namespace
