#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mission/NPCAttack.h"
#include "mission/TouchControl.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"

namespace {

std::vector<std::string> Warnings(platform::Engine& engine) {
  std::vector<std::string> texts;
  for (const platform::LogLine& line : engine.GetLog().TakeNew(platform::LogLevel::Warning)) {
    texts.push_back(line.text);
  }
  return texts;
}

// A mission call whose scene wiring is missing says what it lacked and does nothing.
TEST(MissionDroppedCallsTest, ACallWithoutWhatItNeedsLogsWhy) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void(platform::Engine&)> call;
    Lines warnings;
  };
  const Case cases[] = {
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
         button.OnPointerDown(pointer);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine engine;
    engine.GetLog().SetEchoOff();
    c.call(engine);
    EXPECT_EQ(Warnings(engine), c.warnings);
  }
}

}  // namespace
