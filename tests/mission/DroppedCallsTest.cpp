/*
 * Makes mission calls on bare objects, each built in the engine its case is handed, and lists
 * beside each call the warnings expected from it, which name the method, the object and what was
 * lacking.
 */
#include <gtest/gtest.h>

#include "mission/NPCAttack.h"
#include "mission/TouchControl.h"
#include "platform/engine/Engine.h"
#include "support/DroppedCalls.h"

namespace {

// A mission call whose scene wiring is missing says what it lacked and does nothing.
TEST(MissionDroppedCallsTest, ACallWithoutWhatItNeedsLogsWhy) {
  testsupport::ExpectDroppedCallWarnings({
      {"enemy fire with no enemy AI on the object",
       [](platform::Engine& e) {
         e.CreateGameObject("Enemy").AddComponent<NPCAttack>().FireOneShot();
       },
       {"NPCAttack.FireOneShot on 'Enemy': no AIComponent"}},
      {"touch button with no button name",
       [](platform::Engine& e) {
         platform::PointerEventData pointer;
         e.CreateGameObject("Fire").AddComponent<TouchButton>().OnPointerDown(pointer);
       },
       {"TouchButton.OnPointerDown on 'Fire': no buttonName"}},
      {"touch button pressed twice",
       [](platform::Engine& e) {
         platform::PointerEventData pointer;
         auto& button = e.CreateGameObject("Fire").AddComponent<TouchButton>();
         button.buttonName = "Fire";
         button.OnPointerDown(pointer);
         // A second press with no release in between is not a dropped call, so with buttonName set
         // the list of expected warnings is empty.
         button.OnPointerDown(pointer);
       },
       {}},
  });
}

}  // namespace
