/*
 * Adds the two ad network controllers to the services object and builds, under the same object, a
 * full-screen card that covers the game while an ad is open. Each frame the curtain component asks
 * both network SDKs for their open ad and copies its network, kind and remaining seconds into the
 * card's widgets. The component sits on the canvas root while only the card below it is switched
 * on and off. The builder must hand it the widget handles, as it finds none by itself.
 */
#include "scenes/AdServices.h"

#include <cmath>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "platform/standins/SecondAdNetworkSdk.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"

namespace {

using platform::GameObject;

// Over every scene's own canvases.
constexpr int kCurtainOrder = 1000;
constexpr platform::Color kCurtainColour{0.04f, 0.05f, 0.07f, 1.0f};
constexpr platform::Color kTagColour{1.0f, 0.65f, 0.15f, 1.0f};

// The one anchor serves as both anchors and as the pivot, so offset runs from a corner of the
// parent to the same corner of the object. Anchor {1, 1} with offset {-24, -24} leaves a gap of 24
// units at the top and at the right.
GameObject& Place(platform::Engine& engine, const char* name, GameObject& parent, glm::vec2 anchor,
                  glm::vec2 offset, glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(name, &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(anchor);
  rect.SetSize(size);
  rect.SetAnchoredPosition(offset);
  return object;
}

platform::Text& Words(platform::Engine& engine, const char* name, GameObject& parent,
                      glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, int font) {
  platform::Text& text =
      Place(engine, name, parent, anchor, offset, size).AddComponent<platform::Text>();
  text.fontSize = font;
  text.alignment = platform::TextAnchor::MiddleCenter;
  return text;
}

// Scene glue of the ad stand-ins: while an interstitial or a video of either network is on the
// screen, a full-screen card says so, names the network and counts down to its close, so a
// player (and a screenshot) sees where an advertisement interrupts. It only shows what the
// stand-ins decide; it changes nothing of their fills, open times or outcomes.
class AdCurtain : public platform::Component {
 public:
  // Filled in by BuildCurtain. Each handle is tested before use, so a widget that is gone just
  // stops being updated.
  platform::Ref<GameObject> card;
  platform::Ref<platform::Text> network;
  platform::Ref<platform::Text> kind;
  platform::Ref<platform::Text> countdown;
  platform::Ref<GameObject> close;

  void LateUpdate() override {
    platform::Engine& engine = GetEngine();
    std::optional<platform::OpenAd> open;
    // Both SDKs are looked up anew each frame, as either may be absent. The casts give the list
    // one element type, and a null pointer stays null through them.
    for (platform::AdNetwork* sdk :
         {static_cast<platform::AdNetwork*>(engine.Find<platform::FirstAdNetworkSdk>()),
          static_cast<platform::AdNetwork*>(engine.Find<platform::SecondAdNetworkSdk>())}) {
      // Should both networks have an ad open, the first in the list is shown.
      if (sdk && !open) {
        open = sdk->OpenFullScreenAd();
      }
    }
    GameObject* shown = card.Get();
    if (!shown) {
      return;
    }
    if (shown->ActiveSelf() != open.has_value()) {
      shown->SetActive(open.has_value());
    }
    if (!open) {
      return;
    }
    if (platform::Text* text = network.Get()) {
      text->text = "Stand-in ad network: " + open->network;
    }
    if (platform::Text* text = kind.Get()) {
      text->text = open->kind == platform::AdKind::Rewarded ? "Rewarded video" : "Interstitial";
    }
    // Rounded up, so 4.2 seconds show as 5 and 0.3 as 1. The number goes blank at the moment the
    // close mark appears, when the time has run out.
    const int seconds = static_cast<int>(std::ceil(open->secondsLeft));
    if (platform::Text* text = countdown.Get()) {
      text->text = seconds > 0 ? std::to_string(seconds) : "";
    }
    if (GameObject* x = close.Get()) {
      x->SetActive(seconds <= 0);
    }
  }
};

void BuildCurtain(platform::Engine& engine, GameObject& services) {
  GameObject& root = engine.CreateGameObject("AdCurtain", &services);
  platform::RectTransform::Ensure(root);
  root.AddComponent<platform::Canvas>().sortingOrder = kCurtainOrder;
  GameObject& card = engine.CreateGameObject("Card", &root);
  platform::RectTransform& rect = platform::RectTransform::Ensure(card);
  // Anchors in opposite corners with no extra size stretch the card over the whole canvas at any
  // resolution.
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.SetSizeDelta({0.0f, 0.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
  // An ad on the screen takes every touch, as a real one does.
  card.AddComponent<platform::Image>().color = kCurtainColour;
  platform::Text& tag =
      Words(engine, "Tag", card, {0.0f, 1.0f}, {24.0f, -24.0f}, {320.0f, 44.0f}, 26);
  tag.text = "ADVERTISEMENT";
  tag.color = kTagColour;
  tag.alignment = platform::TextAnchor::MiddleLeft;
  platform::Text& title =
      Words(engine, "Title", card, {0.5f, 0.5f}, {0.0f, 60.0f}, {1000.0f, 90.0f}, 64);
  title.text = "Your game could be here";
  platform::Text& network =
      Words(engine, "Network", card, {0.5f, 0.5f}, {0.0f, -30.0f}, {1000.0f, 50.0f}, 30);
  platform::Text& kind =
      Words(engine, "Kind", card, {0.5f, 0.5f}, {0.0f, -80.0f}, {1000.0f, 44.0f}, 26);
  kind.color = platform::Color{0.7f, 0.74f, 0.8f, 1.0f};
  // Top right: the seconds left in a ring, then the close mark.
  GameObject& timer =
      Place(engine, "Countdown", card, {1.0f, 1.0f}, {-24.0f, -24.0f}, {64.0f, 64.0f});
  // The seconds are a child of this ring, so they stay centred in it. The close mark has the same
  // corner and size as the ring and so takes its place.
  timer.AddComponent<platform::Image>().SetSprite("icon_unchecked");
  platform::Text& seconds = Words(engine, "Seconds", timer, {0.5f, 0.5f}, {}, {64.0f, 64.0f}, 30);
  GameObject& close =
      Place(engine, "CloseMark", card, {1.0f, 1.0f}, {-24.0f, -24.0f}, {64.0f, 64.0f});
  close.AddComponent<platform::Image>().SetSprite("button_close");
  // Hidden from the start, so the card cannot flash up before the curtain's first update.
  card.SetActive(false);

  AdCurtain& curtain = root.AddComponent<AdCurtain>();
  curtain.card = &card;
  curtain.network = &network;
  curtain.kind = &kind;
  curtain.countdown = &seconds;
  curtain.close = &close;
}

}  // namespace

void MakeAdServices(platform::GameObject& services) {
  // One live controller is enough to skip everything, so a repeated call adds neither a second
  // pair nor a second curtain.
  if (FirstAdNetworkController::instance || SecondAdNetworkManager::instance) {
    return;
  }
  services.AddComponent<FirstAdNetworkController>();
  services.AddComponent<SecondAdNetworkManager>();
  BuildCurtain(services.GetEngine(), services);
}
