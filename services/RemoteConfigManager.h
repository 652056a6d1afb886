#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
enum class DependencyStatus : std::uint8_t;
struct RemoteConfigTask;
}  // namespace platform

// Starts the remote-configuration service once, when it starts: the dependency check, the
// empty defaults (the first time on this device, remembered under "HasDefaultRemoteConfig"),
// then a fetch whose values, once activated, give the two promotion keys.
//
// The service answers asynchronously; its completions are handed to the main thread by the
// service (the stand-in runs them from its frame hook), always in a later frame than the call,
// so game code sees the values only from the frame the fetch finishes. A completion that
// arrives after this component is gone is dropped. A dependency problem, a cancelled or a
// failed fetch ends the start-up with a log line and no other effect.
class RemoteConfigManager : public platform::Component {
 public:
  // The live manager, or empty (cleared when it is destroyed).
  static inline platform::Ref<RemoteConfigManager> Instance;

  static constexpr std::string_view kHasDefaultRemoteConfig = "HasDefaultRemoteConfig";
  static constexpr std::string_view kHighKey = "cross_promotion_config_high";
  static constexpr std::string_view kMoreKey = "cross_promotion_config_more";
  // How long fetched values answer a later fetch without asking the service again.
  static constexpr double kFetchCacheExpirationSeconds = 12.0 * 60.0 * 60.0;

  enum class State : std::uint8_t {
    NotStarted,
    CheckingDependencies,
    Unavailable,
    Fetching,
    Fetched,
    Cancelled,
    Failed,
  };

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  [[nodiscard]] State GetState() const { return state_; }
  // The values of the two keys, read when the fetch succeeded (empty before).
  [[nodiscard]] const std::string& CrossPromotionConfigHigh() const { return high_; }
  [[nodiscard]] const std::string& CrossPromotionConfigMore() const { return more_; }

  // Handlers of the two remote values. They take no action: the lists keep to the shipped and
  // cached texts until the product decides to let a remote text replace them.
  void DealHighlyPromotionMessages(const std::string& message);
  void DealCommonPromotionMessages(const std::string& message);

 private:
  void OnDependenciesChecked(platform::DependencyStatus status);
  void OnFetched(const platform::RemoteConfigTask& task);

  State state_ = State::NotStarted;
  std::string high_;
  std::string more_;
};

// "not-started", "checking-dependencies", "unavailable", "fetching", "fetched", "cancelled",
// "failed".
[[nodiscard]] std::string_view RemoteConfigStateName(RemoteConfigManager::State state);
