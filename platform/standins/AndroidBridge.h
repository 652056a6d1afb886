#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/System.h"

namespace platform {

enum class NetworkReachability : std::uint8_t { NotReachable, ViaCarrier, ViaLocalArea };

[[nodiscard]] std::string_view ReachabilityName(NetworkReachability reachability);
// "none" (or "not-reachable"), "carrier", "local" (or "wifi").
[[nodiscard]] std::optional<NetworkReachability> ParseReachability(std::string_view text);

// Stand-in for the device behind the engine's bridge to Android: activities started with
// intents, the installed packages, the network's reachability and the opening of addresses.
// Nothing leaves the process: every call is recorded, refused ones with the reason, so tests
// and the console can read what would have reached the device.
//
// Package identifiers and addresses come from shipped texts, so they are checked: a package
// identifier is two or more dot-separated segments of a letter followed by letters, digits or
// underscores, at most kMaxPackageNameLength long; an address is printable URL characters
// only, at most kMaxAddressLength long, with the scheme http or https (and a plain host
// name) or market.
class AndroidBridge : public System {
 public:
  static constexpr const char* kInstalledPackagesFile = "installed_packages.json";
  static constexpr std::size_t kMaxPackageNameLength = 255;
  static constexpr std::size_t kMaxAddressLength = 2048;
  static constexpr std::size_t kMaxSourceTagLength = 64;
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

  // A message to start an activity: an action, a data type and named text extras.
  class Intent {
   public:
    static constexpr std::string_view ACTION_SEND = "android.intent.action.SEND";
    static constexpr std::string_view ACTION_CHOOSER = "android.intent.action.CHOOSER";
    static constexpr std::string_view EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    static constexpr std::string_view EXTRA_TEXT = "android.intent.extra.TEXT";
    static constexpr std::string_view EXTRA_TITLE = "android.intent.extra.TITLE";

    Intent& SetAction(std::string_view action);
    Intent& SetType(std::string_view type);
    // Sets a text extra, replacing one of the same name.
    Intent& PutExtra(std::string_view name, std::string_view text);

    [[nodiscard]] const std::string& Action() const { return action_; }
    [[nodiscard]] const std::string& Type() const { return type_; }
    [[nodiscard]] std::optional<std::string> GetStringExtra(std::string_view name) const;
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& Extras() const {
      return extras_;
    }
    // The intent a chooser offers; null for any other intent.
    [[nodiscard]] const Intent* Target() const { return target_.get(); }
    // A chooser that lets the user pick the activity for target, under title.
    [[nodiscard]] static Intent CreateChooser(const Intent& target, std::string_view title);
    // One line for logs and the console.
    [[nodiscard]] std::string Describe() const;

   private:
    std::string action_;
    std::string type_;
    std::vector<std::pair<std::string, std::string>> extras_;
    std::shared_ptr<const Intent> target_;
  };

  enum class CallKind : std::uint8_t { StartActivity, OpenURL, PackageQuery, StorePageLink };

  // One call that would have reached the device.
  struct Call {
    CallKind kind = CallKind::StartActivity;
    bool refused = false;
    std::string text;    // the address, package identifier or intent description
    std::string reason;  // why it was refused
    std::optional<Intent> intent;
    std::int64_t frame = 0;
  };

  explicit AndroidBridge(Engine& engine);

  // Starts an activity from the current activity. An intent without an action is refused.
  void StartActivity(const Intent& intent);
  // Hands an address to the device's browser or store app; false (logged, recorded) when
  // the address is refused.
  bool OpenURL(std::string_view address);
  // storeAddress + "?id=" + packageId, with "&referrer=utm_source%3D" + sourceTag when a
  // tag is given; none (logged, recorded) for a bad identifier, tag or store address.
  [[nodiscard]] std::optional<std::string> StorePageLink(std::string_view storeAddress,
                                                         std::string_view packageId,
                                                         std::string_view sourceTag = {});

  // The identifiers of the installed packages: those set by SetInstalledPackages, else read
  // once from kInstalledPackagesFile in the data folder (a JSON array of identifiers; bad
  // entries are skipped, a bad file gives none, both logged).
  [[nodiscard]] const std::vector<std::string>& InstalledPackages();
  [[nodiscard]] bool IsPackageInstalled(std::string_view packageId);
  // Replaces the installed packages; invalid identifiers are dropped and logged.
  void SetInstalledPackages(const std::vector<std::string>& packageIds);
  // Forgets the installed packages so the next query reads the file again.
  void ReloadInstalledPackages() { installed_.reset(); }

  [[nodiscard]] NetworkReachability InternetReachability() const { return reachability_; }
  void SetInternetReachability(NetworkReachability reachability) { reachability_ = reachability; }

  [[nodiscard]] const std::vector<Call>& Calls() const { return calls_; }
  [[nodiscard]] std::vector<Call> CallsOf(CallKind kind) const;
  void ClearCalls() { calls_.clear(); }

  // Empty when the identifier is a valid package name, else why not.
  [[nodiscard]] static std::string PackageNameProblem(std::string_view packageId);
  [[nodiscard]] static bool IsValidPackageName(std::string_view packageId) {
    return PackageNameProblem(packageId).empty();
  }
  // Empty when OpenURL would accept the address, else why not.
  [[nodiscard]] static std::string AddressProblem(std::string_view address);
  // Whether StorePageLink takes tag as a source tag: 1 to kMaxSourceTagLength letters, digits,
  // '_', '-' or '.'.
  [[nodiscard]] static bool IsSourceTag(std::string_view tag);

 private:
  void Record(CallKind kind, std::string text, std::string reason = {},
              std::optional<Intent> intent = std::nullopt);
  void Refuse(CallKind kind, std::string_view text, std::string reason);
  void LoadInstalledPackages();

  NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
  std::optional<std::vector<std::string>> installed_;
  std::vector<Call> calls_;
};

}  // namespace platform
