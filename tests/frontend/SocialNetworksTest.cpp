/*
 * Follows a share from the button to the Android intent, and a link from its parts to the
 * clipboard. The component builds its name and link on its first frame from the application's
 * settings and the store address, so these are set before the first Tick. ShareURL only takes
 * effect at the end of a frame, which is why the tests tick once before looking at the activities
 * noted by AndroidBridge. A share made without a network has no effect.
 */
#include "frontend/SocialNetworks.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"
#include "platform/ui/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using platform::AndroidBridge;
using Intent = AndroidBridge::Intent;

class SocialNetworksTest : public ::testing::Test {
 public:
  // The closing Tick lets the component build its link, so a test starts with the link ready. The
  // share panel is switched off first, so that finding it on later proves a share took place.
  SocialNetworksTest() {
    engine.GetApplication().productName = "Sniper";
    engine.GetApplication().identifier = "com.sniper.game";
    platform::GameObject& object = engine.CreateGameObject("SocialNetworks");
    share = &object.AddComponent<SocialNetworks>();
    share->storeDetailsAddress = "https://play.google.com/store/apps/details";
    platform::GameObject& panel = engine.CreateGameObject("SharePanel");
    share->sharePanel = &panel;
    share->shareNameText = &engine.CreateGameObject("Name", &panel).AddComponent<platform::Text>();
    share->shareLinkText = &engine.CreateGameObject("Link", &panel).AddComponent<platform::Text>();
    panel.SetActive(false);
    engine.Tick(kFrame);
  }

  [[nodiscard]] std::vector<AndroidBridge::Call> Activities() const {
    return engine.Find<AndroidBridge>()->CallsOf(AndroidBridge::CallKind::StartActivity);
  }

  platform::Engine engine;
  // Must be declared after engine, from which it is initialised.
  AndroidBridge& bridge = engine.Get<AndroidBridge>();
  SocialNetworks* share = nullptr;
};

TEST_F(SocialNetworksTest, TheFirstFrameSetsTheNameAndTheStoreLink) {
  EXPECT_EQ(share->gameName, "Sniper");
  // The link is the store address, "?id=" and the application's identifier.
  EXPECT_EQ(share->gameURL, "https://play.google.com/store/apps/details?id=com.sniper.game");
}

TEST_F(SocialNetworksTest, SharingWithANetworkOpensTheChooserAtTheEndOfTheFrame) {
  share->ShareURL();
  EXPECT_TRUE(Activities().empty()) << "not before the end of the frame";
  engine.Tick(kFrame);
  const auto started = Activities();
  // Stops the test here if nothing was started, since the next lines index the list and
  // dereference the intent.
  ASSERT_EQ(started.size(), 1u);
  ASSERT_TRUE(started[0].intent);
  const Intent& chooser = *started[0].intent;
  EXPECT_EQ(chooser.Action(), Intent::ACTION_CHOOSER);
  EXPECT_EQ(chooser.GetStringExtra(Intent::EXTRA_TITLE), "Share Via");
  ASSERT_NE(chooser.Target(), nullptr);
  // Two intents are nested: the chooser carries only the title, and its target carries the subject
  // and the link to be shared.
  const Intent& send = *chooser.Target();
  EXPECT_EQ(send.Action(), Intent::ACTION_SEND);
  EXPECT_EQ(send.Type(), "text/plain");
  EXPECT_EQ(send.GetStringExtra(Intent::EXTRA_SUBJECT), "Sniper");
  EXPECT_EQ(send.GetStringExtra(Intent::EXTRA_TEXT), share->gameURL);
  // What the window shows instead of a share sheet.
  EXPECT_TRUE(share->sharePanel->ActiveSelf());
  EXPECT_EQ(share->shareNameText->text, "Sniper");
  EXPECT_EQ(share->shareLinkText->text, share->gameURL);
  // Copying works from the same link and needs no further frame.
  share->CopyLink();
  EXPECT_EQ(engine.GetApplication().ClipboardText(), share->gameURL);
  share->CloseSharePanel();
  EXPECT_FALSE(share->sharePanel->ActiveSelf());
}

TEST_F(SocialNetworksTest, SharingWithoutANetworkLeavesEverythingAsItWas) {
  bridge.SetInternetReachability(platform::NetworkReachability::NotReachable);
  share->ShareURL();
  engine.Tick(kFrame);
  EXPECT_TRUE(Activities().empty());
  EXPECT_FALSE(share->sharePanel->ActiveSelf());
  bridge.SetInternetReachability(platform::NetworkReachability::ViaCarrier);
  // Exactly one activity in the end also shows that the refused share was dropped and not kept
  // until the network came back.
  share->ShareURL();
  engine.Tick(kFrame);
  EXPECT_EQ(Activities().size(), 1u) << "any network will do";
}

TEST_F(SocialNetworksTest, ABackendWithAClipboardReceivesTheCopy) {
  std::string copied;
  // The sink stores the text in a local variable, so the check proves that CopyLink hands it over
  // within the call.
  engine.GetApplication().clipboardSink = [&copied](const std::string& text) { copied = text; };
  share->CopyLink();
  EXPECT_EQ(copied, share->gameURL);
}

TEST(SocialNetworksLinkTest, ABadStoreAddressLeavesTheLinkEmpty) {
  platform::Engine engine;
  SocialNetworks& share = engine.CreateGameObject("Share").AddComponent<SocialNetworks>();
  // The address is set before the first frame, when the link is built. A scheme the component does
  // not accept gives an empty link and a log entry, not a partial link.
  share.storeDetailsAddress = "ftp://store";
  engine.Tick(kFrame);
  EXPECT_EQ(share.gameURL, "");
  EXPECT_TRUE(engine.GetLog().Contains("refused"));
}

}  // namespace
