#include "scenes/MissionFeedback.h"

#include <gtest/gtest.h>

#include "core/ArchiveData.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "mission/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "scenes/MissionScene.h"
#include "support/SceneFixture.h"

namespace {

using scenetests::kFrame;
using Marker = MissionFeedback::Marker;

// The feedback layers of a real mission of level 1.
class MissionFeedbackTest : public scenetests::MissionFixture {
 protected:
  MissionFeedbackTest() {
    MakeMissionEngine();
    ArchiveData::GetInstance().SetCurrentLevel(1);
    RegisterMissionScene(engine->GetScenes(), scenetests::ShippedContent());
    EXPECT_TRUE(engine->GetScenes().LoadSceneNow("Game"));
    engine->Tick(kFrame);
    mission = GameManager::Instance.Get();
    player = engine->Get<kit::KitWorld>().FindPlayer();
    feedback = mission->gameObject().GetComponent<MissionFeedback>();
    player->restarting = false;
    Run(1.0f);
  }

  GameManager* mission = nullptr;
  kit::Player* player = nullptr;
  MissionFeedback* feedback = nullptr;
};

// A hit, a head hit and a kill each show their marker for a moment; the stronger one wins
// while both would show.
TEST_F(MissionFeedbackTest, TheHitMarkerTellsAHitAHeadHitAndAKill) {
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->ShownMarker(), Marker::None);
  player->UpdateHitTime();
  engine->Tick(kFrame);
  EXPECT_EQ(feedback->ShownMarker(), Marker::Hit);
  EXPECT_TRUE(feedback->hitMarker->gameObject().ActiveSelf());
  EXPECT_TRUE(engine->Get<platform::Audio>().WasPlayed("hit_tick"));
  ++mission->headShots;
  engine->Tick(kFrame);
  EXPECT_EQ(feedback->ShownMarker(), Marker::Head);
  const platform::Color head = feedback->hitMarker->color;
  ++mission->enemyKilled;
  engine->Tick(kFrame);
  EXPECT_EQ(feedback->ShownMarker(), Marker::Kill);
  EXPECT_NE(feedback->hitMarker->color.g, head.g);
  player->UpdateHitTime();
  engine->Tick(kFrame);
  EXPECT_EQ(feedback->ShownMarker(), Marker::Kill);
  Run(MissionFeedback::kKillMarkerSeconds + 0.1f);
  EXPECT_EQ(feedback->ShownMarker(), Marker::None);
  EXPECT_FALSE(feedback->hitMarker->gameObject().ActiveSelf());
}

// The red edge flashes as strongly as the hit hurts and fades; under a quarter of health the
// edge pulses; the health text always says what the bar shows, death included.
TEST_F(MissionFeedbackTest, BeingHitFlashesTheEdgeAndLowHealthPulses) {
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->FlashAlpha(), 0.0f);
  player->ApplyDamage(5.0f, nullptr, false);
  engine->Tick(kFrame);
  const float small = feedback->FlashAlpha();
  EXPECT_GT(small, 0.0f);
  Run(MissionFeedback::kFlashSeconds + 0.1f);
  EXPECT_EQ(feedback->FlashAlpha(), 0.0f);
  Run(3.0f);  // past the player's invulnerable moment
  player->ApplyDamage(60.0f, nullptr, false);
  engine->Tick(kFrame);
  EXPECT_GT(feedback->FlashAlpha(), small);
  EXPECT_GT(feedback->edgeFlash->color.a, 0.0f);
  EXPECT_EQ(mission->health_Text->text, std::to_string(static_cast<int>(player->hitPoints)) + "%");
  EXPECT_EQ(feedback->LowHealthAlpha(), 0.0f);

  Run(3.0f);
  player->ApplyDamage(player->hitPoints - 20.0f, nullptr, false);
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    engine->Tick(kFrame);
    lowest = std::min(lowest, feedback->lowHealth->color.a);
    highest = std::max(highest, feedback->lowHealth->color.a);
  }
  EXPECT_GE(lowest, MissionFeedback::kLowHealthAlphaLow - 0.01f);
  EXPECT_GT(highest - lowest, 0.1f);
  EXPECT_TRUE(engine->Get<platform::Audio>().WasPlayed("heartbeat"));

  Run(3.0f);
  player->ApplyDamage(1000.0f, nullptr, false);
  engine->Tick(kFrame);
  EXPECT_EQ(mission->healthFillImage->fillAmount(), 0.0f);
  EXPECT_EQ(mission->health_Text->text, "0%");
  EXPECT_EQ(feedback->LowHealthAlpha(), 0.0f);
}

// A reload shows its ring on the reload button, filling over the reload time.
TEST_F(MissionFeedbackTest, AReloadFillsTheRingOnTheReloadButton) {
  ASSERT_NE(feedback, nullptr);
  ASSERT_TRUE(feedback->reloadRing);
  auto* set = dynamic_cast<kit::basic::BasicWeaponSet*>(player->weaponSet.Get());
  ASSERT_NE(set, nullptr);
  kit::basic::BasicWeapon* weapon = set->CurrentBasicWeapon();
  ASSERT_NE(weapon, nullptr);
  EXPECT_FALSE(feedback->reloadRing->gameObject().ActiveSelf());
  weapon->bulletsInMagazine = 1;
  ASSERT_TRUE(weapon->StartReload());
  engine->Tick(kFrame);
  EXPECT_TRUE(feedback->reloadRing->gameObject().ActiveSelf());
  const float early = feedback->reloadRing->fillAmount();
  Run(weapon->Data().reloadTime * 0.5f);
  EXPECT_GT(feedback->reloadRing->fillAmount(), early);
  for (int i = 0; i < 600 && weapon->IsReloading(); ++i) {
    engine->Tick(kFrame);
  }
  engine->Tick(kFrame);
  EXPECT_FALSE(feedback->reloadRing->gameObject().ActiveSelf());
}

// The feedback drawn over the whole screen lets a finger through: a press at the fire
// button's centre reaches it and holds Fire, with the edge flash showing.
TEST_F(MissionFeedbackTest, AFingerReachesTheFireButtonThroughTheFeedback) {
  player->ApplyDamage(10.0f, nullptr, false);
  engine->Tick(kFrame);
  ASSERT_GT(feedback->FlashAlpha(), 0.0f);
  // The heads-up fire button sits at (540, -220) from the canvas centre; canvas y runs up.
  const glm::vec2 fire{platform::Canvas::kWidth * 0.5f + 540.0f,
                       platform::Canvas::kHeight * 0.5f - 220.0f};
  auto& ui = engine->Get<platform::UiInput>();
  const platform::UiHit hit = ui.HitTest(fire);
  ASSERT_TRUE(hit.target);
  EXPECT_EQ(hit.target.Get()->Name(), "FireButton") << hit.graphic.Get()->Path();
  ui.PointerDown(fire);
  engine->Tick(kFrame);
  EXPECT_TRUE(engine->Get<platform::TouchControls>().GetButton("Fire"));
  ui.PointerUp(fire);
  engine->Tick(kFrame);
  EXPECT_FALSE(engine->Get<platform::TouchControls>().GetButton("Fire"));
}

}  // namespace
