#include "core/GameUtility.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace {

// root
//   A
//     Target (deep, under the earlier sibling)
//     B
//       Inner
//   Target (direct child, later)
//   C (inactive)
//     Hidden
//     Inner (shallower than A/B/Inner, but under a later child)
class GameUtilityTest : public ::testing::Test {
 protected:
  GameUtilityTest() {
    root = &engine.CreateGameObject("root");
    a = &engine.CreateGameObject("A", root);
    deepTarget = &engine.CreateGameObject("Target", a);
    b = &engine.CreateGameObject("B", a);
    innerUnderB = &engine.CreateGameObject("Inner", b);
    directTarget = &engine.CreateGameObject("Target", root);
    c = &engine.CreateGameObject("C", root);
    hidden = &engine.CreateGameObject("Hidden", c);
    engine.CreateGameObject("Inner", c);
    c->SetActive(false);
  }

  platform::Engine engine;
  platform::GameObject *root, *a, *b, *c, *deepTarget, *directTarget, *innerUnderB, *hidden;
};

TEST_F(GameUtilityTest, SearchOrder) {
  struct Case {
    const char* name;
    platform::GameObject* expected;
  };
  const Case cases[] = {
      {"Target", directTarget},  // a direct child beats an earlier deeper match
      {"Inner", innerUnderB},    // not breadth first: the earlier child's subtree wins
      {"Hidden", hidden},        // inactive objects are found
      {"B", b},
      {"Missing", nullptr},
      {"root", nullptr},  // the object itself is not its own descendant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GameUtility::FindDeepChild(*root, c.name), c.expected);
  }
  EXPECT_EQ(GameUtility::FindDeepChild(*a, "Target"), deepTarget);
  EXPECT_EQ(GameUtility::FindDeepChild(*innerUnderB, "Inner"), nullptr);
}

}  // namespace
