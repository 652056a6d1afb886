/*
 * Checks how switching objects on and off passes down the hierarchy, and how paths follow
 * parenting.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace platform;
using testsupport::EngineFixture;
using testsupport::Lines;

TEST_F(EngineFixture, ActivationFollowsTheHierarchy) {
  GameObject& parent = engine.CreateGameObject("P");
  parent.SetActive(false);
  // Under an inactive parent the child is active itself but not in the hierarchy, so its
  // components wait for Awake until the parent is switched on, and the parent's go first.
  GameObject& child = engine.CreateGameObject("C", &parent);
  Add(parent, "p");
  Add(child, "c");
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(Take().empty()) << "nothing wakes under an inactive parent";

  parent.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));

  parent.SetActive(false);
  EXPECT_EQ(Take(), (Lines{"p.OnDisable", "c.OnDisable"}));

  // Already off through its parent, the child gets no second OnDisable; only its own flag changes.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p.OnEnable"})) << "an inactive child stays inactive";
  child.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"c.OnEnable"})) << "Awake runs only once";
}

TEST_F(EngineFixture, RefsAndPathsFindObjects) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  GameObject& panel = engine.CreateGameObject("Panel", &canvas);
  GameObject& button = engine.CreateGameObject("Button", &panel);
  EXPECT_EQ(engine.Find("Canvas/Panel/Button"), &button);
  EXPECT_EQ(engine.Find("Canvas/Nope"), nullptr);
  EXPECT_EQ(button.Path(), "Canvas/Panel/Button");
  button.SetParent(&canvas);
  EXPECT_EQ(engine.Find("Canvas/Button"), &button);
  // The moved button goes behind Panel, which keeps index 0.
  EXPECT_EQ(canvas.Child(1), &button);
}
