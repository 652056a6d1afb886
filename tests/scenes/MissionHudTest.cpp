/*
 * Builds the mission display around a bare GameManager, with no scene and no player, and checks
 * what it shows and what its buttons do. The fixture creates the ad services and an inactive
 * controller, lets BuildMissionHud fill in the controller's fields, then activates it and runs one
 * frame. Tests find display objects by path, press them through UiInput or change the controller's
 * fields, and then read the result, mostly after a Tick. ArchiveData and the ad journal are
 * reached through global instances, so a test has to set or count what it relies on.
 */
#include "scenes/MissionHud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/ArchiveData.h"
#include "mission/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "scenes/AdServices.h"
#include "services/FirstAdNetworkController.h"

namespace {

// The tests count time in frames of this length: 36 ticks are 0.6 s and 24 are 0.4 s.
constexpr float kFrame = 1.0f / 60.0f;

// A controller with the display built around it, the ad controllers beside it.
class MissionHudTest : public ::testing::Test {
 public:
  // The order matters. The root is switched off before GameManager is added and back on only after
  // BuildMissionHud, so the controller first runs as part of an active object with its display
  // already in place. The single tick then takes it through its first frame before a test looks at
  // it.
  MissionHudTest() {
    // A false result is the good outcome here. The sprites have to be loaded before the display is
    // built, since the scope test expects a reticle with a real width.
    EXPECT_FALSE(engine.Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR));
    platform::GameObject& services = engine.CreateGameObject("GameServices");
    engine.DontDestroyOnLoad(services);
    MakeAdServices(services);
    platform::GameObject& root = engine.CreateGameObject("GameManager");
    root.SetActive(false);
    manager = &root.AddComponent<GameManager>();
    BuildMissionHud(engine, *manager);
    root.SetActive(true);
    engine.Tick(kFrame);
  }

  // Presses the object at a path through UiInput, and fails unless the press is reported as Done.
  // The parents it switches on stay on afterwards, so later steps of the same test see those
  // panels active. A failed ASSERT leaves only this helper, and the calling test goes on.
  void Click(const std::string& path) {
    platform::GameObject* object = engine.Find(path);
    ASSERT_NE(object, nullptr) << path;
    // Result panels are hidden until their moment; show the one holding the button.
    for (platform::GameObject* up = object->Parent(); up; up = up->Parent()) {
      up->SetActive(true);
    }
    EXPECT_EQ(engine.Get<platform::UiInput>().Click(*object), platform::UiInputResult::Done)
        << path;
  }

  // Counts the journal's requests with this call name. It is a running total and not the number
  // since the last click, so a test that presses several buttons must expect growing figures.
  [[nodiscard]] std::size_t Requests(const char* call) const {
    return FirstAdNetworkController::instance->Journal().Count(AdJournal::Kind::Request, call);
  }

  platform::Engine engine;
  GameManager* manager = nullptr;
};

TEST_F(MissionHudTest, EveryFieldTheControllerNamesIsSet) {
  GameManager& m = *manager;
  // Turning each handle into a bool lets fields of different types share one list.
  for (bool set : {static_cast<bool>(m.uiCanvas),
                   static_cast<bool>(m.gamePlayPanel),
                   static_cast<bool>(m.pausePanel),
                   static_cast<bool>(m.levelCompletePanel),
                   static_cast<bool>(m.levelFailPanel),
                   static_cast<bool>(m.loadingPanel),
                   static_cast<bool>(m.star_1),
                   static_cast<bool>(m.star_2),
                   static_cast<bool>(m.star_3),
                   static_cast<bool>(m.headShotText),
                   static_cast<bool>(m.fireButton),
                   static_cast<bool>(m.fireButton1),
                   static_cast<bool>(m.loadingPanelText),
                   static_cast<bool>(m.enemyKilledText),
                   static_cast<bool>(m.healthKitAmountText),
                   static_cast<bool>(m.grenadeAmountText),
                   static_cast<bool>(m.timeText),
                   static_cast<bool>(m.bulletNumText),
                   static_cast<bool>(m.firstObjectiveText),
                   static_cast<bool>(m.secondObjectiveText),
                   static_cast<bool>(m.thirdObjectiveText),
                   static_cast<bool>(m.killText),
                   static_cast<bool>(m.headShotText1),
                   static_cast<bool>(m.rewardText),
                   static_cast<bool>(m.cashRewardText),
                   static_cast<bool>(m.doubleRewardBtn),
                   static_cast<bool>(m.health_Text),
                   static_cast<bool>(m.healthFillImage),
                   static_cast<bool>(m.weaponImg),
                   static_cast<bool>(m.autoshoot_Img),
                   static_cast<bool>(m.scopeImage),
                   static_cast<bool>(m.scopeSprite)}) {
    EXPECT_TRUE(set);
  }
  // The handles inside these two lists are not looked at: the sprites must number exactly three,
  // the scopes at least one.
  EXPECT_EQ(m.scopeSprites.size(), 3u);
  EXPECT_FALSE(m.scopes.empty());
  // Only the heads-up display shows at the start.
  EXPECT_TRUE(m.gamePlayPanel->ActiveInHierarchy());
  // ActiveSelf asks for each panel's own switch, so a panel hidden merely by an inactive parent
  // would fail here. The play panel above is asked the opposite way: its parents must be active
  // too.
  for (const auto* hidden : {&m.pausePanel, &m.levelCompletePanel, &m.levelFailPanel,
                             &m.loadingPanel, &m.headShotText}) {
    EXPECT_FALSE((*hidden)->ActiveSelf());
  }
  EXPECT_FALSE(m.scopeImage->gameObject().ActiveSelf());
}

// All cases run against one mission in the listed order, and each builds on the state left by
// those before it. Resume needs the pause from the first case, and the ad counts continue from one
// case to the next, so moving or adding a case means recounting the expected figures.
TEST_F(MissionHudTest, EachButtonRunsItsHandler) {
  struct Case {
    const char* path;
    // Tells whether the press had its effect; it gets the fixture so that it can read the
    // controller and the ad journal.
    std::function<bool(MissionHudTest&)> done;
  };
  // The archive is a global instance, so the stock is set here: from 3 kits, one press of the
  // health kit button must leave 2.
  ArchiveData::GetInstance().SetHealthNum(3);
  // The interstitial total grows along the list: Resume makes it 1, the pause panel's Restart 2,
  // the fail panel's Restart 3, the pause panel's Quit 4 and the fail panel's Quit 5. The doubled
  // reward asks for a rewarded video, which is counted under its own name and leaves this total
  // alone.
  const Case cases[] = {
      {"Canvas/HUD/GamePlayPanel/PauseButton",
       [](MissionHudTest& t) { return t.manager->isLevelPause; }},
      {"Canvas/PausePanel/ResumeButton",
       [](MissionHudTest& t) {
         return !t.manager->isLevelPause && t.Requests("ShowInterstitial") == 1;
       }},
      {"Canvas/HUD/GamePlayPanel/AutoShootButton",
       [](MissionHudTest& t) { return t.manager->IsAutoAttack(); }},
      {"Canvas/HUD/GamePlayPanel/HealthKitButton",
       [](MissionHudTest&) { return ArchiveData::GetInstance().GetHealthNum() == 2; }},
      {"Canvas/LevelCompletePanel/DoubleRewardButton",
       [](MissionHudTest& t) { return t.Requests("ShowRewardBasedVideo") == 1; }},
      {"Canvas/PausePanel/RestartButton",
       [](MissionHudTest& t) { return t.Requests("ShowInterstitial") == 2; }},
      {"Canvas/LevelFailPanel/RestartButton",
       [](MissionHudTest& t) { return t.Requests("ShowInterstitial") == 3; }},
      {"Canvas/PausePanel/QuitButton",
       [](MissionHudTest& t) {
         return t.manager->loadingPanel->ActiveSelf() && t.Requests("ShowInterstitial") == 4;
       }},
      {"Canvas/LevelFailPanel/QuitButton",
       [](MissionHudTest& t) { return t.Requests("ShowInterstitial") == 5; }},
      {"Canvas/LevelCompletePanel/NextButton",
       [](MissionHudTest&) {
         // The 0 is the fallback for a missing key, so the check passes only if the press really
         // stored a 1.
         return ArchiveData::GetInstance().GetLocalArchiveData(GameManager::kNextButtonPressedKey,
                                                               0) == 1;
       }},
  };
  // No frame is run between the press and the check, so a handler has to do its work within the
  // click itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Click(c.path);
    EXPECT_TRUE(c.done(*this));
  }
}

// Escape and the gamepad's Start are the "Pause" control: a press pauses the mission, the next
// resumes it; the pause panel's X resumes it too.
TEST_F(MissionHudTest, ThePauseControlPausesAndResumesAndTheXResumes) {
  // The bare fixture's first frame has already ended the mission, and pausing works only while one
  // is in play.
  manager->SetGameStatu(GameStatu::INGAME);
  platform::TouchControls& touch = engine.Get<platform::TouchControls>();
  // The press and the release get a frame each, so two taps count as two separate presses and not
  // as one long hold.
  const auto tap = [&] {
    touch.Press("Pause");
    engine.Tick(kFrame);
    touch.Release("Pause");
    engine.Tick(kFrame);
  };
  tap();
  EXPECT_TRUE(manager->isLevelPause);
  EXPECT_EQ(engine.GetTime().timeScale, 0.0f);
  EXPECT_TRUE(manager->pausePanel->ActiveSelf());
  // This tap arrives while the time scale is 0, so the control has to be read even when game time
  // stands still.
  tap();
  EXPECT_FALSE(manager->isLevelPause);
  EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
  EXPECT_FALSE(manager->pausePanel->ActiveSelf());
  EXPECT_TRUE(manager->gamePlayPanel->ActiveSelf());

  // Pauses once more, so that the X has something to resume.
  tap();
  ASSERT_TRUE(manager->isLevelPause);
  Click("Canvas/PausePanel/CloseButton");
  EXPECT_FALSE(manager->isLevelPause);
  EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
  EXPECT_FALSE(manager->pausePanel->ActiveSelf());

  // Over, the mission pauses no more.
  manager->SetGameStatu(GameStatu::SUCCESS);
  tap();
  EXPECT_FALSE(manager->isLevelPause);
}

TEST_F(MissionHudTest, TheScopeOverlayHidesTheCrosshairAndShowsAShippedReticle) {
  // The overlay and the crosshair trade places: enabling the scope shows the one and hides the
  // other, and disabling it brings the crosshair back.
  manager->EnableScopeImage();
  EXPECT_TRUE(engine.Find("Canvas/ScopeImage")->ActiveSelf());
  EXPECT_FALSE(engine.Find("Canvas/HUD/GamePlayPanel/Crosshair")->ActiveSelf());
  EXPECT_GT(manager->scopeSprite->sprite.width, 0.0f);  // in the sprite catalogue
  manager->DiableScopeImage();
  EXPECT_TRUE(engine.Find("Canvas/HUD/GamePlayPanel/Crosshair")->ActiveSelf());
}

// The world shows through the eyepiece: the overlay's own image is clear, the reticle keeps
// its picture's aspect (a round eyepiece), black reaches past the virtual screen on all four
// sides, and the heads-up display is drawn after the overlay, over its black.
TEST_F(MissionHudTest, TheScopeIsARoundEyepieceWithBlackBeyondTheScreenUnderTheHud) {
  EXPECT_EQ(manager->scopeImage->color.a, 0.0f);
  EXPECT_TRUE(manager->scopeSprite->preserveAspect);
  for (const char* margin : {"MarginLeft", "MarginRight", "MarginTop", "MarginBottom"}) {
    SCOPED_TRACE(margin);
    platform::GameObject* object = engine.Find(std::string("Canvas/ScopeImage/") + margin);
    ASSERT_NE(object, nullptr);
    const platform::Image* image = object->GetComponent<platform::Image>();
    ASSERT_NE(image, nullptr);
    // Channels are not negative, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(image->color.r + image->color.g + image->color.b, 0.0f);
    EXPECT_EQ(image->color.a, 1.0f);
  }
  const auto& roots = engine.Find("Canvas")->Children();
  // Gives the position of a named child among the canvas's direct children. Children are drawn in
  // list order, so a smaller position lies underneath.
  const auto at = [&](const char* name) {
    return std::find_if(roots.begin(), roots.end(),
                        [name](const platform::GameObject* o) { return o->Name() == name; });
  };
  EXPECT_LT(at("ScopeImage"), at("HUD"));
}

}  // namespace

// The counters read at a glance on any landscape or portrait screen: each lies whole on the
// screen, clear of the edges, big enough, and the countdown sits in the middle of the top.
TEST_F(MissionHudTest, CountersHugTheScreensEdgesAtEveryShape) {
  const char* counters[] = {
      "HealthText",          "TimeText",          "EnemyKilledText",   "BulletNumText",
      "HealthKitAmountText", "GrenadeAmountText", "FirstObjectiveText"};
  for (glm::ivec2 screen : {glm::ivec2{1280, 720}, glm::ivec2{2340, 1080}, glm::ivec2{800, 600},
                            glm::ivec2{1080, 1920}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    // The layout follows the new resolution on the next tick, so the canvas size and the bounds
    // are read only after it.
    engine.Get<platform::Screen>().SetResolution(screen.x, screen.y);
    engine.Tick(kFrame);
    // The canvas size varies with the screen's shape, so the right and top limits are worked out
    // from it and not from a fixed width and height.
    const glm::vec2 canvas = platform::CanvasSize(engine);
    for (const char* name : counters) {
      SCOPED_TRACE(name);
      platform::GameObject* object = engine.Find(std::string("Canvas/HUD/GamePlayPanel/") + name);
      ASSERT_NE(object, nullptr);
      // Bounds are in canvas units with y running up, so yMin is the distance from the bottom
      // edge. On a canvas 1280 wide, the right edge of a counter may reach 1264 at most.
      const platform::Rect r = object->GetComponent<platform::RectTransform>()->CanvasBounds();
      EXPECT_GE(r.xMin(), 16.0f);
      EXPECT_GE(r.yMin(), 16.0f);
      EXPECT_LE(r.xMax(), canvas.x - 16.0f);
      EXPECT_LE(r.yMax(), canvas.y - 16.0f);
      EXPECT_GE(object->GetComponent<platform::Text>()->fontSize, 24);
    }
    // The plate is measured and not the text on it, so the digits shown have no effect on the
    // centring.
    const platform::Rect time = engine.Find("Canvas/HUD/GamePlayPanel/TimePlate")
                                    ->GetComponent<platform::RectTransform>()
                                    ->CanvasBounds();
    EXPECT_NEAR(time.center().x, canvas.x * 0.5f, 0.5f);
    // The plate's lower edge must lie within 120 units of the top: above 600 on a canvas 720 high.
    EXPECT_GT(time.yMin(), canvas.y - 120.0f);
    // The pause button keeps to the top right corner, the health kit to the bottom left.
    const platform::Rect pause = engine.Find("Canvas/HUD/GamePlayPanel/PauseButton")
                                     ->GetComponent<platform::RectTransform>()
                                     ->CanvasBounds();
    // The button's right edge keeps 24 units from the screen's edge, for example at 1256 on a
    // canvas 1280 wide.
    EXPECT_NEAR(pause.xMax(), canvas.x - 24.0f, 0.5f);
    const platform::Rect kit = engine.Find("Canvas/HUD/GamePlayPanel/HealthKitButton")
                                   ->GetComponent<platform::RectTransform>()
                                   ->CanvasBounds();
    EXPECT_LT(kit.xMin(), 60.0f);
    EXPECT_LT(kit.yMin(), 60.0f);
  }
}

// The limit itself counts as red: 30.5 s is still white, 30.0 s is not. The check is for any
// colour but white, so the exact shade may change freely.
TEST_F(MissionHudTest, TheCountdownTurnsRedInItsLastHalfMinute) {
  GameManager& m = *manager;
  m.totalTime = 240.0f;
  const struct {
    float remaining;
    bool red;
  } cases[] = {{240.0f, false}, {30.5f, false}, {30.0f, true}, {3.0f, true}};
  for (const auto& c : cases) {
    m.remainingTime = c.remaining;
    engine.Tick(kFrame);
    EXPECT_EQ(m.timeText->color != platform::Color::white, c.red) << c.remaining;
  }
}

// Each result panel says what it is; the fail panel says why.
TEST_F(MissionHudTest, ResultPanelsCarryTheirTitlesAndTheFailItsReason) {
  for (const auto& [panel, title] :
       {std::pair{"PausePanel", "PAUSED"}, std::pair{"LevelCompletePanel", "MISSION COMPLETE"},
        std::pair{"LevelFailPanel", "MISSION FAILED"}}) {
    platform::GameObject* text = engine.Find(std::string("Canvas/") + panel + "/Title");
    ASSERT_NE(text, nullptr) << panel;
    EXPECT_EQ(text->GetComponent<platform::Text>()->text, title);
  }
  // The reason follows from the time left: with 0 s the clock ended the mission, while with 120 s
  // still to go it must have been the player's death.
  const struct {
    float remaining;
    const char* reason;
  } cases[] = {{0.0f, "Time is up"}, {120.0f, "You were killed"}};
  platform::GameObject& fail = *manager->levelFailPanel;
  for (const auto& c : cases) {
    manager->remainingTime = c.remaining;
    // The reason is there as soon as the panel is switched on, without a frame in between. It is
    // written on activation, so the panel is switched off after each case to let the next one
    // trigger it again.
    fail.SetActive(true);
    EXPECT_EQ(engine.Find("Canvas/LevelFailPanel/ReasonText")->GetComponent<platform::Text>()->text,
              c.reason);
    fail.SetActive(false);
  }
}

// The stars a win earns come in one after another over their empty slots, on real time.
TEST_F(MissionHudTest, StarsComeInOneByOneOverTheirSlots) {
  GameManager& m = *manager;
  // The earned stars are switched on before the panel opens, and the third is left off as not
  // earned.
  m.star_1->SetActive(true);
  m.star_2->SetActive(true);
  // With game time stopped, the stars can move only if their animation runs on real time.
  engine.SetTimeScale(0.0f);
  m.levelCompletePanel->SetActive(true);
  const auto scale = [](const platform::GameObject& star) { return star.transform.LocalScale().x; };
  // Opening the panel shrinks the star to nothing at once, before any frame could draw it at full
  // size.
  EXPECT_EQ(scale(*m.star_1), 0.0f);
  for (int i = 0; i < 36; ++i) {  // 0.6 s
    engine.Tick(kFrame);
  }
  // At 0.6 s the first star has settled at full size while the second is still growing. Its limit
  // is 1.3 and not 1, which leaves room for it to swell past full size on the way.
  EXPECT_FLOAT_EQ(scale(*m.star_1), 1.0f);
  EXPECT_GT(scale(*m.star_2), 0.0f);
  EXPECT_LT(scale(*m.star_2), 1.3f);
  // Another second, 1.6 s in all, is enough for the second star to settle as well.
  for (int i = 0; i < 60; ++i) {
    engine.Tick(kFrame);
  }
  EXPECT_FLOAT_EQ(scale(*m.star_2), 1.0f);
  EXPECT_FALSE(m.star_3->ActiveSelf());
  for (const char* slot : {"StarSlot1", "StarSlot2", "StarSlot3"}) {
    EXPECT_TRUE(engine.Find(std::string("Canvas/LevelCompletePanel/") + slot)->ActiveInHierarchy());
  }
}

// A doubled reward counts up on a copy over the line; the line keeps the true figure.
TEST_F(MissionHudTest, ADoubledRewardCountsUpWhileTheLineKeepsTheFigure) {
  GameManager& m = *manager;
  // The starting figure has to be in the line before the panel opens, and the tick below lets the
  // display take note of it. The later change to 200 is what sets off the count from 100.
  m.cashRewardText->text = "100";
  engine.SetTimeScale(0.0f);
  m.levelCompletePanel->SetActive(true);
  engine.Tick(kFrame);
  platform::Text& copy =
      *engine.Find("Canvas/LevelCompletePanel/CashCountUp")->GetComponent<platform::Text>();
  // The copy stays empty as long as there is nothing to count.
  EXPECT_EQ(copy.text, "");
  m.cashRewardText->text = "200";
  for (int i = 0; i < 24; ++i) {  // 0.4 s of 0.8
    engine.Tick(kFrame);
  }
  EXPECT_EQ(m.cashRewardText->text, "200");
  // Halfway through, the copy must show a number strictly between the old and new figures, which
  // rules out a jump straight to 200.
  const int midway = std::stoi(copy.text);
  EXPECT_GT(midway, 100);
  EXPECT_LT(midway, 200);
  // The line is hidden by its alpha alone, so code that reads its text gets 200 during the count
  // too.
  EXPECT_EQ(m.cashRewardText->color.a, 0.0f);
  // Together with the 24 frames above this makes 0.9 s, just past the 0.8 s of the count.
  for (int i = 0; i < 30; ++i) {
    engine.Tick(kFrame);
  }
  EXPECT_EQ(copy.text, "");
  EXPECT_EQ(m.cashRewardText->color.a, 1.0f);
}

// A mission asks for landscape: on a portrait screen a card covers it and the mission pauses;
// turned back, the card goes and the pause panel waits for the player.
TEST_F(MissionHudTest, APortraitScreenAsksToTurnTheDeviceAndPausesTheMission) {
  GameManager& m = *manager;
  // A mission under way: neither won nor out of time (the bare fixture has no player, so its
  // first frame ended the mission).
  m.totalEnemies = 5;
  // With enemies still to kill and time left, the next frame finds no reason to end the mission,
  // so a pause can come only from the turned screen.
  m.totalTime = m.remainingTime = 100.0f;
  m.isLevelFail = false;
  m.SetGameStatu(GameStatu::INGAME);
  platform::GameObject& card = *engine.Find("Canvas/TurnDevicePanel");
  engine.Tick(kFrame);
  EXPECT_FALSE(card.ActiveSelf());
  EXPECT_FALSE(m.isLevelPause);
  engine.Get<platform::Screen>().SetResolution(1080, 1920);
  engine.Tick(kFrame);
  EXPECT_TRUE(card.ActiveSelf());
  EXPECT_TRUE(m.isLevelPause);
  // The card must be the topmost graphic at this point, so that a touch there lands on it and not
  // on the controls below.
  EXPECT_EQ(engine.Get<platform::UiInput>().HitTest({640.0f, 1100.0f}).graphic.Get(), &card);
  engine.Get<platform::Screen>().SetResolution(2340, 1080);
  engine.Tick(kFrame);
  EXPECT_FALSE(card.ActiveSelf());
  // Turning the device back does not resume the mission; that is left to the player.
  EXPECT_TRUE(m.isLevelPause);
  EXPECT_TRUE(m.pausePanel->ActiveSelf());
}
