/*
 * Checks that calls made on components with missing wiring are dropped with a logged reason. Each
 * row of the table pairs a label with a lambda that puts one component on an otherwise bare object
 * and makes one call, and with the messages expected from it. The rows share nothing but the
 * engine type they are handed, so a new case needs only its own object, its call and the exact
 * message text.
 */
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "frontend/AdHighlyRecommented.h"
#include "frontend/IAP.h"
#include "frontend/LevelScrollView.h"
#include "frontend/MainMenuManager.h"
#include "frontend/MoreGameProtimotion.h"
#include "frontend/ReceiveRewardPlane.h"
#include "platform/engine/Engine.h"
#include "support/DroppedCalls.h"

namespace {

// A menu control whose scene wiring is missing says what it lacked, and does nothing else.
TEST(FrontendDroppedCallsTest, ACallWithoutWhatItNeedsLogsWhy) {
  // A message reads as class, method, object name and then the missing thing, so renaming an
  // object in a lambda means changing its expected text too.
  testsupport::ExpectDroppedCallWarnings({
      {"reward dialog without its amount text and card",
       [](platform::Engine& e) {
         // One call gives two messages: the missing card stops PopIn, yet ShowAmount is still
         // reached and reports its own missing text.
         e.CreateGameObject("Dialog").AddComponent<ReceiveRewardPlane>().ShowRecievedPlane(
             SignInGiftType::Gold, 5);
       },
       {"ReceiveRewardPlane.PopIn on 'Dialog': no _doAnimationTrans",
        "ReceiveRewardPlane.ShowAmount on 'Dialog': no _recieveNumTxt"}},
      {"store page button with no promotion manager",
       [](platform::Engine& e) { e.CreateGameObject("IAP").AddComponent<IAP>()._IAPButton(); },
       {"IAP._IAPButton on 'IAP': no promotion manager"}},
      {"fixed-list button with no promotion manager",
       [](platform::Engine& e) {
         e.CreateGameObject("Game").AddComponent<MoreGameProtimotion>().OnClickBuyBtn();
       },
       {"MoreGameProtimotion.OnClickBuyBtn on 'Game': no promotion manager"}},
      {"recommended popup with no promotion manager",
       [](platform::Engine& e) {
         e.CreateGameObject("Popup").AddComponent<AdHighlyRecommented>().ShowAdHighlyRecommented();
       },
       {"AdHighlyRecommented.ShowAdHighlyRecommented on 'Popup': no promotion manager"}},
      {"level pages with no content",
       [](platform::Engine& e) {
         e.CreateGameObject("Pages").AddComponent<LevelScrollView>();
         // The message comes from Start, which needs a frame to run; adding the component is not
         // enough.
         e.Tick(0.02f);
       },
       {"LevelScrollView.Start on 'Pages': no content or no RectTransform to page"}},
      {"starter weapon button bound to no weapon",
       [](platform::Engine& e) {
         // No Tick comes first, so the handler runs on a menu that has not started.
         e.CreateGameObject("Menu").AddComponent<MainMenuManager>()._CollectFirstTimeRewardButton(
             nullptr);
       },
       {"MainMenuManager._CollectFirstTimeRewardButton on 'Menu': no weapon to give"}},
      {"music toggle bound to no marker",
       [](platform::Engine& e) {
         e.CreateGameObject("Menu").AddComponent<MainMenuManager>()._MusicButton(nullptr);
       },
       {"MainMenuManager._MusicButton on 'Menu': no music marker"}},
      {"panel switch to a panel the scene did not set",
       [](platform::Engine& e) {
         e.CreateGameObject("Menu").AddComponent<MainMenuManager>().ShowPanel({});
       },
       {"MainMenuManager.ShowPanel on 'Menu': no panel to show"}},
  });
}

}  // namespace
