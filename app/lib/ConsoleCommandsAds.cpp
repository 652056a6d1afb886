/*
 * Answers the "ads" commands: what the two ad controllers recorded in their journals, what state
 * they are in, and placement calls made by hand. The reading commands share one path: Entries
 * gathers pointers from the journals of the live controllers and sorts them by frame, then
 * Journal, Listed or Count picks and formats them. Controllers are looked up anew for each
 * command; one that is not live adds nothing to a listing, while State answers with an error.
 * RegisterAdCommands ties names and usage to these handlers.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "services/AdJournal.h"
#include "services/AdPlacements.h"
#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"

namespace app {

namespace {

// Both are accepted as NETWORK and written back in answers. Lists pass them in this order, so
// Choice yields 0 for first and 1 for second, the numbers JournalOf expects.
constexpr const char* kFirst = "first";
constexpr const char* kSecond = "second";

struct NetworkEntry {
  const char* network;
  const AdJournal::Entry* entry;
};

const AdJournal* JournalOf(std::size_t network) {
  if (network == 0) {
    const FirstAdNetworkController* first = FirstAdNetworkController::instance.Get();
    return first ? &first->Journal() : nullptr;
  }
  const SecondAdNetworkManager* second = SecondAdNetworkManager::instance.Get();
  return second ? &second->Journal() : nullptr;
}

// The entries of the network named at index (both when not given), by frame; within a frame
// the first network's come first. A controller that is not live has none.
std::vector<NetworkEntry> Entries(const Args& args, std::size_t index) {
  std::vector<std::size_t> networks = {0, 1};
  if (args.Has(index)) {
    networks = {args.Choice(index, {kFirst, kSecond})};
  }
  std::vector<NetworkEntry> entries;
  for (std::size_t network : networks) {
    if (const AdJournal* journal = JournalOf(network)) {
      // The addresses stored below need Entries() to hand out the journal's own list, not a copy,
      // and the journal to stay unchanged until the caller has formatted them.
      for (const AdJournal::Entry& e : journal->Entries()) {
        entries.push_back({network == 0 ? kFirst : kSecond, &e});
      }
    }
  }
  // The sort must be stable, since comparing frames alone leaves ties to the order of collection.
  // With first at frames 3 and 7 and second at 3 and 5, the result is first 3, second 3, second 5,
  // first 7.
  std::stable_sort(
      entries.begin(), entries.end(),
      [](const NetworkEntry& a, const NetworkEntry& b) { return a.entry->frame < b.entry->frame; });
  return entries;
}

std::string EntryJson(const NetworkEntry& e) {
  std::string json = "{\"frame\":" + std::to_string(e.entry->frame) +
                     ",\"network\":" + JsonString(e.network) +
                     ",\"kind\":" + JsonString(AdJournalKindName(e.entry->kind)) +
                     ",\"call\":" + JsonString(e.entry->call);
  // Asks whether a value is present, not whether it is true: a false answer is written as
  // "value":false, and an entry without one has no such key.
  if (e.entry->value) {
    json += ",\"value\":" + std::string(FormatBool(*e.entry->value));
  }
  return json + ",\"timeScale\":" + FloatJson(e.entry->timeScale) + "}";
}

AdJournal::Kind KindAt(const Args& args, std::size_t index) {
  const std::optional<AdJournal::Kind> kind = ParseAdJournalKind(args.Text(index));
  if (!kind) {
    throw ConsoleError("bad KIND '" + args.Text(index) +
                       "': expected request, load, show, event or callback");
  }
  return *kind;
}

// "first ShowInterstitial" for each entry of one kind; a callback reads "first true".
Reply Listed(const Args& args, AdJournal::Kind kind) {
  std::vector<std::string> lines;
  for (const NetworkEntry& e : Entries(args, 0)) {
    if (e.entry->kind != kind) {
      continue;
    }
    std::string what = e.entry->value ? FormatBool(*e.entry->value) : e.entry->call;
    lines.push_back(std::string(e.network) + " " + what);
  }
  return Reply::Line(JsonList(lines));
}

Reply Journal(Console&, const Args& args) {
  std::string json = "[";
  for (const NetworkEntry& e : Entries(args, 0)) {
    if (json.size() > 1) {
      json += ',';
    }
    json += EntryJson(e);
  }
  return Reply::Line(json + "]");
}

// NETWORK is the third argument here, hence index 2 where Journal and Listed use 0. The kind is
// read first, so a bad KIND is reported even if NETWORK is wrong too. CALL must match exactly, and
// no match answers 0.
Reply Count(Console&, const Args& args) {
  const AdJournal::Kind kind = KindAt(args, 0);
  std::size_t count = 0;
  for (const NetworkEntry& e : Entries(args, 2)) {
    if (e.entry->kind == kind && e.entry->call == args.Text(1)) {
      ++count;
    }
  }
  return Reply::Line(std::to_string(count));
}

std::string Field(const char* name, bool value) {
  return JsonString(name) + ":" + FormatBool(value);
}

std::string Field(const char* name, float value) {
  return JsonString(name) + ":" + FloatJson(value);
}

Reply State(Console&, const Args& args) {
  if (args.Choice(0, {kFirst, kSecond}) == 0) {
    const FirstAdNetworkController* first = FirstAdNetworkController::instance.Get();
    if (!first) {
      return Reply::Error("no first ad network controller is live");
    }
    // The banner, interstitial and video objects may be absent; each is tested before it is asked,
    // and an absent one reads as false. The cast turns ev into a plain bool for Field.
    return Reply::Line(
        "{" + Field("IsAdsLoaded", first->IsAdsLoaded) + "," +
        Field("bannerShowing", first->bannerView && first->bannerView->IsShowing()) + "," +
        Field("interstitialLoaded", first->interstitial && first->interstitial->IsLoaded()) + "," +
        Field("rewardedLoaded", first->rewardBasedVideo && first->rewardBasedVideo->IsLoaded()) +
        "," + Field("callbackWaiting", static_cast<bool>(first->ev)) + "}");
  }
  const SecondAdNetworkManager* second = SecondAdNetworkManager::instance.Get();
  if (!second) {
    return Reply::Error("no second ad network manager is live");
  }
  // The keys repeat the member names as they are spelled, "_intersitialLoading" included, so
  // scripts have to use those spellings. interstitialReady is the exception: it comes from a call
  // to the manager.
  return Reply::Line("{" + Field("_initialized", second->_initialized) + "," +
                     Field("_isBannerLoaded", second->_isBannerLoaded) + "," +
                     Field("_isBannerShowing", second->_isBannerShowing) + "," +
                     Field("_isBannerLoading", second->_isBannerLoading) + "," +
                     Field("_bannerLastFailed", second->_bannerLastFailed) + "," +
                     Field("_intersitialLoading", second->_intersitialLoading) + "," +
                     Field("_lastInterstitialFailed", second->_lastInterstitialFailed) + "," +
                     Field("interstitialReady", second->IsInterstitialReady()) + "," +
                     Field("_rewardedVideoLoaded", second->_rewardedVideoLoaded) + "}");
}

Reply Clear(Console&, const Args&) {
  if (FirstAdNetworkController* first = FirstAdNetworkController::instance.Get()) {
    first->Journal().Clear();
  }
  if (SecondAdNetworkManager* second = SecondAdNetworkManager::instance.Get()) {
    second->Journal().Clear();
  }
  return Reply::Ok();
}

// The placements as the game's scenes call them; a rewarded video's answer is in the
// journal's callbacks.
Reply Call(Console&, const Args& args) {
  // Choice returns the position in this list, so the case numbers must follow its order. Any other
  // word throws there, which leaves default to position 5, hide-banners.
  switch (args.Choice(0, {"interstitial", "rewarded", "loading-banners", "panel-banners",
                          "panel-banners-loading", "hide-banners"})) {
    case 0:
      AdPlacements::ShowInterstitial();
      break;
    case 1:
      AdPlacements::ShowRewardBasedVideo([](bool) {});
      break;
    case 2:
      AdPlacements::ShowLoadingBanners();
      break;
    case 3:
      AdPlacements::ShowPanelBanners(false);
      break;
    case 4:
      AdPlacements::ShowPanelBanners(true);
      break;
    default:
      AdPlacements::HideBanners();
      break;
  }
  return Reply::Ok();
}

}  // namespace

// Usage and handler have to agree: Execute takes the argument counts from the usage, and the
// handlers read by fixed index. "KIND CALL [NETWORK]" admits two or three words, so Count can rely
// on 0 and 1, while Entries checks with Has before it reads 2.
void RegisterAdCommands(Console& console) {
  console.Register("ads journal", "[NETWORK]",
                   "everything the ad controllers were asked and did, by frame, as JSON", Journal);
  // A handler receives just the console and the arguments, so a small lambda supplies the kind for
  // this and the four commands like it.
  console.Register("ads requests", "[NETWORK]",
                   "the placement calls made of the controllers: [\"first ShowInterstitial\"]",
                   [](Console&, const Args& a) { return Listed(a, AdJournal::Kind::Request); });
  console.Register("ads loads", "[NETWORK]", "the loads asked of the SDKs: [\"second banner\"]",
                   [](Console&, const Args& a) { return Listed(a, AdJournal::Kind::Load); });
  console.Register("ads shows", "[NETWORK]", "the shows asked of the SDKs: [\"first rewarded\"]",
                   [](Console&, const Args& a) { return Listed(a, AdJournal::Kind::Show); });
  console.Register("ads events", "[NETWORK]", "the SDK events the controllers handled",
                   [](Console&, const Args& a) { return Listed(a, AdJournal::Kind::Event); });
  console.Register("ads callbacks", "[NETWORK]",
                   "the rewarded-video answers given, by the network that gave them: "
                   "[\"first true\"]",
                   [](Console&, const Args& a) { return Listed(a, AdJournal::Kind::Callback); });
  console.Register("ads count", "KIND CALL [NETWORK]",
                   "how many journal entries of KIND (request, load, show, event, callback) name "
                   "CALL (a callback's CALL is reward)",
                   Count);
  console.Register("ads state", "NETWORK", "the controller's state as JSON", State);
  console.Register("ads clear", "", "empties both controllers' journals", Clear);
  console.Register("ads call", "PLACEMENT",
                   "calls a placement as a scene would: interstitial, rewarded, loading-banners, "
                   "panel-banners, panel-banners-loading or hide-banners",
                   Call);
}

}  // namespace app
