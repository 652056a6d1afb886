#include <gtest/gtest.h>

#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;
using Intent = AndroidBridge::Intent;
using CallKind = AndroidBridge::CallKind;
using Ids = std::vector<std::string>;

// The order of the members matters, because each is initialised from the one before: the folder,
// its path, the engine configured with it, then the bridge. Config is static since it runs while
// the fixture is still being built.
struct BridgeFixture : ::testing::Test {
  testsupport::TestFolder temp{"android-bridge"};
  const fs::path& folder = temp.path();
  Engine engine{Config(folder)};
  AndroidBridge& bridge = engine.Get<AndroidBridge>();

  static EngineConfig Config(const fs::path& folder) {
    EngineConfig c;
    c.dataFolder = folder;
    return c;
  }
  void WritePackages(const std::string& text) {
    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the text is on disk when the function returns, and binary mode keeps its bytes unchanged.
    std::ofstream(folder / AndroidBridge::kInstalledPackagesFile, std::ios::binary) << text;
  }
};

}  // namespace

TEST_F(BridgeFixture, ShareChooserReachesTheActivityAsBuilt) {
  Intent send;
  send.SetAction(Intent::ACTION_SEND).SetType("text/plain");
  send.PutExtra(Intent::EXTRA_SUBJECT, "Sniper");
  send.PutExtra(Intent::EXTRA_TEXT, "https://store.example/store/apps/details?id=com.sniper.game");
  // The chooser is an intent of its own that wraps the send intent as its target. Title and action
  // sit on the chooser, while subject, text and type stay on the target, which has no target
  // itself.
  const Intent chooser = Intent::CreateChooser(send, "Share Via");
  send.PutExtra(Intent::EXTRA_TEXT, "changed afterwards");  // the chooser keeps its own copy
  engine.Tick(0.1f);
  bridge.StartActivity(chooser);

  ASSERT_EQ(bridge.Calls().size(), 1u);
  const AndroidBridge::Call& call = bridge.Calls()[0];
  EXPECT_EQ(call.kind, CallKind::StartActivity);
  EXPECT_FALSE(call.refused);
  EXPECT_EQ(call.frame, 1);
  ASSERT_TRUE(call.intent.has_value());
  EXPECT_EQ(call.intent->Action(), Intent::ACTION_CHOOSER);
  EXPECT_EQ(call.intent->GetStringExtra(Intent::EXTRA_TITLE), "Share Via");
  const Intent* target = call.intent->Target();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Action(), "android.intent.action.SEND");
  EXPECT_EQ(target->Type(), "text/plain");
  EXPECT_EQ(target->GetStringExtra(Intent::EXTRA_SUBJECT), "Sniper");
  EXPECT_EQ(target->GetStringExtra(Intent::EXTRA_TEXT),
            "https://store.example/store/apps/details?id=com.sniper.game");
  EXPECT_EQ(target->Target(), nullptr);
  EXPECT_NE(call.text.find("Share Via"), std::string::npos);
}

TEST_F(BridgeFixture, PutExtraReplacesAnExtraOfTheSameName) {
  Intent intent;
  // A repeated name keeps its first position and takes the new value, so "a" stays ahead of "b"
  // and reads "3".
  intent.PutExtra("a", "1").PutExtra("b", "2").PutExtra("a", "3");
  EXPECT_EQ(intent.Extras(),
            (std::vector<std::pair<std::string, std::string>>{{"a", "3"}, {"b", "2"}}));
  EXPECT_EQ(intent.GetStringExtra("missing"), std::nullopt);
}

TEST_F(BridgeFixture, AnIntentWithoutActionIsRefused) {
  // A refused call is still recorded, but without its intent. Code that reads the call list must
  // check the optional before using it.
  bridge.StartActivity(Intent{});
  ASSERT_EQ(bridge.Calls().size(), 1u);
  EXPECT_TRUE(bridge.Calls()[0].refused);
  EXPECT_FALSE(bridge.Calls()[0].intent.has_value());
  EXPECT_TRUE(engine.GetLog().Contains("intent has no action"));
}

TEST(AndroidBridgePackageNames, FollowJavaPackageSyntax) {
  struct Case {
    std::string id;
    bool valid;
  };
  // Two characters for "a." plus the limit minus two gives exactly the greatest length allowed.
  // One more letter, as in the row after it, is too long.
  const std::string longest = "a." + std::string(AndroidBridge::kMaxPackageNameLength - 2, 'b');
  // A name needs at least two parts, each starting with an ASCII letter and going on with letters,
  // digits or underscores. The last row passes its length of 10 explicitly, because a plain
  // literal would end at the zero byte and read as "com.ma", which is valid.
  const Case cases[] = {
      {"com.sniper.game", true},
      {"a.b", true},
      {"Com.Maker_2.Game_", true},
      {"com.maker.g9", true},
      {longest, true},
      {longest + "c", false},
      {"", false},
      {"com", false},
      {"com.", false},
      {".com.maker", false},
      {"com..maker", false},
      {"1com.maker", false},
      {"com.9maker", false},
      {"com._maker", false},
      {"com.ma-ker", false},
      {"com.ma ker", false},
      {"com.maker/../x", false},
      {"com.maker?id=x", false},
      {"com.maker&referrer=x", false},
      {"com.m\xc3\xa4ker", false},
      {std::string("com.ma\0ker", 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(AndroidBridge::IsValidPackageName(c.id), c.valid)
        << AndroidBridge::PackageNameProblem(c.id);
  }
}

TEST_F(BridgeFixture, OpenUrlTakesOnlyWebAndStoreAddresses) {
  struct Case {
    std::string address;
    bool accepted;
  };
  // Only http, https and market are taken, with the scheme in either case, and a host or a store
  // path must follow. User names, spaces, control characters, quotes and angle brackets are
  // refused, as is a port above 65535.
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.sniper.game", true},
      {"http://example.com", true},
      {"HTTPS://Example.com:8443/a%20b#top", true},
      {"market://details?id=com.sniper.game&referrer=utm_source%3Dmenu", true},
      {"", false},
      {"example.com", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"ftp://example.com", false},
      {"http:example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@evil.example/", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nInjected log line", false},
      {"https://example.com/\"quoted\"", false},
      {"https://example.com/<script>", false},
      {"https://example.com:99999/", false},
      {"market://", false},
      {"https://example.com/" + std::string(AndroidBridge::kMaxAddressLength, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.substr(0, 80));
    // Accepted and refused addresses are both recorded, so the list is emptied to leave this
    // case's call at index 0. An accepted address is recorded exactly as it was given.
    bridge.ClearCalls();
    EXPECT_EQ(bridge.OpenURL(c.address), c.accepted) << AndroidBridge::AddressProblem(c.address);
    ASSERT_EQ(bridge.Calls().size(), 1u);
    EXPECT_EQ(bridge.Calls()[0].kind, CallKind::OpenURL);
    EXPECT_EQ(bridge.Calls()[0].refused, !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(bridge.Calls()[0].text, c.address);
    }
  }
}

TEST_F(BridgeFixture, RefusedTextsReachTheLogShortAndPrintable) {
  // The text is 530 characters long with a line break inside. Copied as it is, it would put a
  // separate line into the log that looks like a real error, so the recorded text must lose the
  // break and stay under 300 characters.
  const std::string hostile = "javascript:x\nERROR forged line" + std::string(500, 'z');
  EXPECT_FALSE(bridge.OpenURL(hostile));
  const std::string& recorded = bridge.Calls().back().text;
  EXPECT_EQ(recorded.find('\n'), std::string::npos);
  EXPECT_LT(recorded.size(), 300u);
  EXPECT_FALSE(engine.GetLog().Contains("\nERROR forged line"));
  EXPECT_TRUE(engine.GetLog().Contains("has a character not allowed in an address"));
}

TEST_F(BridgeFixture, StorePageLinkIsBuiltOnlyFromAValidIdentifierAndTag) {
  const std::string store = "https://play.google.com/store/apps/details";
  EXPECT_EQ(bridge.StorePageLink(store, "com.sniper.game"), store + "?id=com.sniper.game");
  // The tag travels as a value inside the referrer parameter, so its equals sign is written as %3D
  // to keep it from being read as part of the outer query. Without a tag the referrer is left out.
  EXPECT_EQ(bridge.StorePageLink(store, "com.maker.alpha", "sniper_more"),
            store + "?id=com.maker.alpha&referrer=utm_source%3Dsniper_more");
  EXPECT_EQ(bridge.StorePageLink("market://details", "com.maker.alpha"),
            "market://details?id=com.maker.alpha");

  struct Case {
    const char* name;
    std::string storeAddress;
    std::string packageId;
    std::string tag;
  };
  // Each row spoils one argument and keeps the others valid, so the refusal can come from that
  // argument alone. A store address with a query is refused because the link adds its own "?id=".
  // The caller gets no link, and the recorded call gives the reason.
  const Case refused[] = {
      {"bad identifier", store, "com.maker&x=1", ""},
      {"short identifier", store, "maker", ""},
      {"bad tag", store, "com.maker.alpha", "a&b"},
      {"long tag", store, "com.maker.alpha",
       std::string(AndroidBridge::kMaxSourceTagLength + 1, 't')},
      {"bad store scheme", "file:///store", "com.maker.alpha", ""},
      {"store with a query", store + "?hl=en", "com.maker.alpha", ""},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    bridge.ClearCalls();
    EXPECT_EQ(bridge.StorePageLink(c.storeAddress, c.packageId, c.tag), std::nullopt);
    ASSERT_EQ(bridge.Calls().size(), 1u);
    EXPECT_EQ(bridge.Calls()[0].kind, CallKind::StorePageLink);
    EXPECT_TRUE(bridge.Calls()[0].refused);
    EXPECT_FALSE(bridge.Calls()[0].reason.empty());
  }
}

TEST_F(BridgeFixture, InstalledPackagesComeFromTheFileOnceAndSkipBadEntries) {
  WritePackages(R"(["com.maker.alpha", "not a package", 7, "com.maker.beta", "com.maker.alpha"])");
  // The text that is no package name is skipped with a log line, the number is skipped too, and
  // the repeated name appears once, in its first place.
  EXPECT_EQ(bridge.InstalledPackages(), (Ids{"com.maker.alpha", "com.maker.beta"}));
  EXPECT_TRUE(engine.GetLog().Contains("skipped installed package 'not a package'"));
  EXPECT_TRUE(bridge.IsPackageInstalled("com.maker.beta"));
  EXPECT_FALSE(bridge.IsPackageInstalled("com.maker.gamma"));

  WritePackages(R"(["com.maker.gamma"])");
  EXPECT_FALSE(bridge.IsPackageInstalled("com.maker.gamma"));  // read once
  bridge.ReloadInstalledPackages();
  EXPECT_TRUE(bridge.IsPackageInstalled("com.maker.gamma"));
  // Counts the one InstalledPackages call and the four IsPackageInstalled calls above.
  // ReloadInstalledPackages does not count as a query.
  EXPECT_EQ(bridge.CallsOf(CallKind::PackageQuery).size(), 5u);
}

TEST_F(BridgeFixture, ABadOrMissingPackagesFileMeansNoneInstalled) {
  struct Case {
    const char* name;
    // Without a value no file is written. That is a normal state and must not be logged as an
    // error, unlike a file that exists and cannot be used.
    std::optional<std::string> text;
    bool logged;
  };
  const Case cases[] = {
      {"missing", std::nullopt, false},
      {"not JSON", "[\"com.maker.alpha\"", true},
      {"an object", R"({"packages": ["com.maker.alpha"]})", true},
      {"too large", "[\"" + std::string(AndroidBridge::kMaxFileBytes, 'a') + "\"]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder / AndroidBridge::kInstalledPackagesFile);
    if (c.text) {
      WritePackages(*c.text);
    }
    // Removes the errors of the previous case, so that the check at the end of the loop sees just
    // those caused by this reload.
    engine.GetLog().Clear();
    bridge.ReloadInstalledPackages();
    EXPECT_TRUE(bridge.InstalledPackages().empty());
    EXPECT_EQ(!engine.GetLog().TakeNew(LogLevel::Error).empty(), c.logged);
  }
}

TEST_F(BridgeFixture, TestsCanSetTheInstalledPackages) {
  WritePackages(R"(["com.maker.alpha"])");
  // The given list takes the place of the file, whose package no longer shows up. Its entries pass
  // the same name check, so the malformed one is dropped.
  bridge.SetInstalledPackages({"com.maker.beta", "bad..id"});
  EXPECT_EQ(bridge.InstalledPackages(), (Ids{"com.maker.beta"}));
  EXPECT_FALSE(bridge.IsPackageInstalled("bad..id"));
}

TEST_F(BridgeFixture, ReachabilityIsASetting) {
  EXPECT_EQ(bridge.InternetReachability(), NetworkReachability::ViaLocalArea);
  bridge.SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(bridge.InternetReachability(), NetworkReachability::NotReachable);

  // The printed names must parse back to the same value. "wifi" below is accepted as another word
  // for the local area network, and an unknown word gives no value instead of a default.
  for (NetworkReachability r : {NetworkReachability::NotReachable, NetworkReachability::ViaCarrier,
                                NetworkReachability::ViaLocalArea}) {
    EXPECT_EQ(ParseReachability(ReachabilityName(r)), r);
  }
  EXPECT_EQ(ParseReachability("wifi"), NetworkReachability::ViaLocalArea);
  EXPECT_EQ(ParseReachability("offline"), std::nullopt);
}
