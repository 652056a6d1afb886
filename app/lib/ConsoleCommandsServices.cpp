#include <cmath>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "platform/standins/RemoteConfig.h"
#include "platform/standins/SecondAdNetworkSdk.h"

namespace app {

namespace {

// The kinds a policy change covers when the command names none.
constexpr platform::AdKind kAllKinds[] = {platform::AdKind::Banner, platform::AdKind::Interstitial,
                                          platform::AdKind::Rewarded};

// Reads NETWORK from argument 0, so the commands that use it must keep the network first. The
// order of the names matters: position 0 selects the first SDK and the other accepted name selects
// the second.
platform::AdNetwork& Network(Console& console, const Args& args) {
  if (args.Choice(0, {platform::FirstAdNetworkSdk::kNetworkName,
                      platform::SecondAdNetworkSdk::kNetworkName}) == 0) {
    return console.GetEngine().Get<platform::FirstAdNetworkSdk>();
  }
  return console.GetEngine().Get<platform::SecondAdNetworkSdk>();
}

// Changes one field of the policy of one kind, or of every kind when none is named.
template <class Change>
Reply ChangePolicy(Console& console, const Args& args, std::size_t kindIndex, Change change) {
  platform::AdNetwork& network = Network(console, args);
  // Starts with every kind and is cut down to one if KIND is given. A bad KIND throws before the
  // loop, so no policy has changed by then.
  std::vector<platform::AdKind> kinds(std::begin(kAllKinds), std::end(kAllKinds));
  if (args.Has(kindIndex)) {
    std::optional<platform::AdKind> kind = platform::ParseAdKind(args.Text(kindIndex));
    if (!kind) {
      throw ConsoleError("bad KIND '" + args.Text(kindIndex) +
                         "': expected banner, interstitial or rewarded");
    }
    kinds = {*kind};
  }
  for (platform::AdKind kind : kinds) {
    // Works on a copy and stores it back, so the fields the callback leaves alone keep their
    // present values for that kind.
    platform::AdPolicy policy = network.Policy(kind);
    change(policy);
    network.SetPolicy(kind, policy);
  }
  return Reply::Ok();
}

// Parses FILL into a scratch policy and copies just its two fill fields, so the scratch's default
// times and outcome never reach the network. For a command ending in `0.5 banner`, 0.5 is argument
// 1 and banner is argument 2, the kind index passed on. The callback may capture parsed by
// reference because ChangePolicy runs it before returning.
Reply Fill(Console& console, const Args& args) {
  platform::AdPolicy parsed;
  if (!platform::ParseAdFill(args.Text(1), parsed)) {
    throw ConsoleError("bad FILL '" + args.Text(1) +
                       "': expected always, never or a probability from 0 to 1");
  }
  return ChangePolicy(console, args, 2, [&](platform::AdPolicy& p) {
    p.fill = parsed.fill;
    p.fillProbability = parsed.fillProbability;
  });
}

Reply LoadTime(Console& console, const Args& args) {
  double seconds = args.Double(1);
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too; isfinite then refuses infinity. 0 passes.
  if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
    throw ConsoleError("bad SECONDS '" + args.Text(1) + "': expected a number of at least 0");
  }
  return ChangePolicy(console, args, 2, [&](platform::AdPolicy& p) { p.loadSeconds = seconds; });
}

// Takes the same range of seconds as the load time, but sets how long a shown ad stays open and
// leaves loadSeconds alone.
Reply OpenTime(Console& console, const Args& args) {
  double seconds = args.Double(1);
  if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
    throw ConsoleError("bad SECONDS '" + args.Text(1) + "': expected a number of at least 0");
  }
  return ChangePolicy(console, args, 2, [&](platform::AdPolicy& p) { p.openSeconds = seconds; });
}

// Takes no KIND, since the outcome matters to rewarded videos alone and just that kind's policy is
// rewritten. OUTCOME is checked before NETWORK, so if both are wrong the error names the outcome.
Reply Video(Console& console, const Args& args) {
  std::optional<platform::RewardedOutcome> outcome = platform::ParseRewardedOutcome(args.Text(1));
  if (!outcome) {
    throw ConsoleError("bad OUTCOME '" + args.Text(1) + "': expected watched, closed or failed");
  }
  platform::AdNetwork& network = Network(console, args);
  platform::AdPolicy policy = network.Policy(platform::AdKind::Rewarded);
  policy.rewardedOutcome = *outcome;
  network.SetPolicy(platform::AdKind::Rewarded, policy);
  return Reply::Ok();
}

Reply ShownAds(Console& console, const Args&) {
  std::vector<std::string> shown;
  // The two SDKs are different types, so both pointers are cast to the shared base to fit in one
  // braced list.
  for (platform::AdNetwork* network :
       {static_cast<platform::AdNetwork*>(&console.GetEngine().Get<platform::FirstAdNetworkSdk>()),
        static_cast<platform::AdNetwork*>(
            &console.GetEngine().Get<platform::SecondAdNetworkSdk>())}) {
    for (const platform::AdShowRecord& record : network->Shown()) {
      shown.push_back(platform::FormatShowRecord(record));
    }
  }
  return Reply::Line(JsonList(shown));
}

// Builds the array by hand for one kind of recorded call. Both `recorded intents` and `recorded
// urls` come through here and differ just in the kind they pass.
Reply Calls(Console& console, platform::AndroidBridge::CallKind kind) {
  std::string json = "[";
  for (const auto& call : console.GetEngine().Get<platform::AndroidBridge>().CallsOf(kind)) {
    // A length above 1 means an entry already follows the opening bracket, so commas fall between
    // entries only, and no calls at all gives [].
    if (json.size() > 1) {
      json += ',';
    }
    json += "{\"frame\":" + std::to_string(call.frame) + ",\"text\":" + JsonString(call.text) +
            ",\"refused\":" + FormatBool(call.refused);
    // The reason key appears only on refused calls, so a reader of the JSON must treat it as
    // optional.
    if (call.refused) {
      json += ",\"reason\":" + JsonString(call.reason);
    }
    json += "}";
  }
  return Reply::Line(json + "]");
}

Reply Reachability(Console& console, const Args& args) {
  auto& bridge = console.GetEngine().Get<platform::AndroidBridge>();
  if (args.Has(0)) {
    std::optional<platform::NetworkReachability> value = platform::ParseReachability(args.Text(0));
    // An unknown word throws before the bridge is touched, so the old reachability stays.
    if (!value) {
      throw ConsoleError("bad VALUE '" + args.Text(0) + "': expected none, carrier or local");
    }
    bridge.SetInternetReachability(*value);
  }
  // Read back from the bridge in both cases, so the answer is the state now in force whether or
  // not VALUE was given.
  return Reply::Line(std::string(platform::ReachabilityName(bridge.InternetReachability())));
}

platform::RemoteConfig& Remote(Console& console) {
  return console.GetEngine().Get<platform::RemoteConfig>();
}

Reply RemoteSet(Console& console, const Args& args) {
  // Held by reference: the writes below change the service's own policy and need no setter call.
  platform::RemoteConfigPolicy& policy = Remote(console).Policy();
  // The values may not exist yet, so an empty set is made before the first key is stored. Later
  // calls add to it, and a repeated key replaces its earlier value.
  if (!policy.values) {
    policy.values.emplace();
  }
  (*policy.values)[args.Text(0)] = args.Text(1);
  return Reply::Ok();
}

Reply RemoteFetch(Console& console, const Args& args) {
  // Must stay in the order of the words given to Choice, whose result indexes this array: `fail`
  // is position 1 and selects Fail.
  static const platform::FetchOutcome outcomes[] = {
      platform::FetchOutcome::Succeed, platform::FetchOutcome::Fail, platform::FetchOutcome::Hang};
  Remote(console).Policy().fetchOutcome = outcomes[args.Choice(0, {"succeed", "fail", "hang"})];
  return Reply::Ok();
}

Reply RemoteDependencies(Console& console, const Args& args) {
  // Choice refuses other words, so a result that is not 0 can only mean `unavailable`.
  Remote(console).Policy().dependencyStatus = args.Choice(0, {"available", "unavailable"}) == 0
                                                  ? platform::DependencyStatus::Available
                                                  : platform::DependencyStatus::Unavailable;
  return Reply::Ok();
}

}  // namespace

void RegisterServiceCommands(Console& console) {
  console.Register("ads fill", "NETWORK FILL [KIND]",
                   "whether the network's loads fill: always, never or a probability; every "
                   "kind unless KIND (banner, interstitial, rewarded)",
                   Fill);
  console.Register("ads loadtime", "NETWORK SECONDS [KIND]",
                   "real seconds from a load request to its result", LoadTime);
  console.Register("ads opentime", "NETWORK SECONDS [KIND]",
                   "real seconds a shown interstitial or video stays on the screen", OpenTime);
  console.Register("ads video", "NETWORK OUTCOME",
                   "what the player does with a rewarded video: watched, closed or failed", Video);
  console.Register("net reachability", "[VALUE]",
                   "the network's reachability (none, carrier, local); sets it first with VALUE",
                   Reachability);
  console.Register(
      "packages", "", "the installed package identifiers as JSON", [](Console& c, const Args&) {
        return Reply::Line(
            JsonList(c.GetEngine().Get<platform::AndroidBridge>().InstalledPackages()));
      });
  console.Register("packages set", "[ID...]",
                   "replaces the installed packages (invalid identifiers are dropped); answers "
                   "the list",
                   [](Console& c, const Args& a) {
                     auto& bridge = c.GetEngine().Get<platform::AndroidBridge>();
                     bridge.SetInstalledPackages(a.Words());
                     // The list is read back from the bridge instead of echoing the words, so the
                     // answer shows which identifiers it kept.
                     return Reply::Line(JsonList(bridge.InstalledPackages()));
                   });
  console.Register("remote set", "KEY VALUE", "a value the next successful fetch brings",
                   RemoteSet);
  console.Register("remote fetch", "OUTCOME", "how fetches end: succeed, fail or hang",
                   RemoteFetch);
  console.Register("remote dependencies", "STATUS",
                   "what the dependency check reports: available or unavailable",
                   RemoteDependencies);
  console.Register("remote get", "KEY", "the configuration's active (or default) value",
                   [](Console& c, const Args& a) {
                     // Asks the configuration itself, not the policy that `remote set` writes to.
                     return Reply::Line(Remote(c).GetValue(a.Text(0)).StringValue());
                   });
  console.Register("recorded ads", "", "every advertisement shown so far, oldest first, as JSON",
                   ShownAds);
  console.Register("recorded intents", "", "the activities started (share sheets), as JSON",
                   [](Console& c, const Args&) {
                     return Calls(c, platform::AndroidBridge::CallKind::StartActivity);
                   });
  console.Register(
      "recorded urls", "", "the addresses opened, as JSON",
      [](Console& c, const Args&) { return Calls(c, platform::AndroidBridge::CallKind::OpenURL); });
}

}  // namespace app
