/*
 * Drives the remote configuration from start to finish as a chain of asynchronous steps. Start
 * asks for the dependency check, OnDependenciesChecked sets the defaults if needed and begins the
 * fetch, and OnFetched activates and stores the two values. state_ records how far the chain has
 * come; each early return leaves it in a final state with both strings still empty, and nothing
 * here retries.
 */
#include "services/RemoteConfigManager.h"

#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"
#include "platform/standins/RemoteConfig.h"

namespace {

using State = RemoteConfigManager::State;

// Every State has a row here; a new State needs one too, or RemoteConfigStateName has no name for
// it.
constexpr platform::EnumName<State> kStateNames[] = {
    {State::NotStarted, "not-started"},  {State::CheckingDependencies, "checking-dependencies"},
    {State::Unavailable, "unavailable"}, {State::Fetching, "fetching"},
    {State::Fetched, "fetched"},         {State::Cancelled, "cancelled"},
    {State::Failed, "failed"},
};

}  // namespace

std::string_view RemoteConfigStateName(State state) { return platform::NameOf(kStateNames, state); }

void RemoteConfigManager::Awake() { Instance = this; }

void RemoteConfigManager::OnDestroy() {
  // Awake of a later manager may already have replaced Instance, and that one must not be cleared.
  if (Instance == this) {
    Instance = nullptr;
  }
}

void RemoteConfigManager::Start() {
  state_ = State::CheckingDependencies;
  // The completions hold a reference that reads as empty once this component is destroyed.
  platform::Ref<RemoteConfigManager> self = this;
  GetEngine().Get<platform::RemoteConfig>().CheckAndFixDependencies(
      [self](platform::DependencyStatus status) {
        if (self) {
          self->OnDependenciesChecked(status);
        }
      });
}

void RemoteConfigManager::OnDependenciesChecked(platform::DependencyStatus status) {
  platform::Engine& engine = GetEngine();
  if (status != platform::DependencyStatus::Available) {
    state_ = State::Unavailable;
    engine.GetLog().Warning("Remote config: dependencies are not available");
    return;
  }
  platform::RemoteConfig& remote = engine.Get<platform::RemoteConfig>();
  platform::SettingsStore& store = engine.GetStore();
  // Only the presence of the key counts, not its value, so later runs skip the defaults.
  if (!store.HasKey(kHasDefaultRemoteConfig)) {
    remote.SetDefaults({});
    store.SetInt(kHasDefaultRemoteConfig, 1);
  }
  state_ = State::Fetching;
  platform::Ref<RemoteConfigManager> self = this;
  remote.Fetch(kFetchCacheExpirationSeconds, [self](const platform::RemoteConfigTask& task) {
    if (self) {
      self->OnFetched(task);
    }
  });
}

void RemoteConfigManager::OnFetched(const platform::RemoteConfigTask& task) {
  platform::Log& log = GetEngine().GetLog();
  if (task.IsCanceled()) {
    state_ = State::Cancelled;
    log.Warning("Remote config: the fetch was cancelled");
    return;
  }
  if (task.IsFaulted()) {
    state_ = State::Failed;
    log.Warning("Remote config: the fetch failed: " + task.error);
    return;
  }
  platform::RemoteConfig& remote = GetEngine().Get<platform::RemoteConfig>();
  // Must come before the reads below, since fetched values take effect only once activated.
  remote.ActivateFetched();
  high_ = remote.GetValue(kHighKey).StringValue();
  more_ = remote.GetValue(kMoreKey).StringValue();
  // Set after both strings, so whoever sees Fetched also finds the values in place.
  state_ = State::Fetched;
  DealHighlyPromotionMessages(high_);
  DealCommonPromotionMessages(more_);
}

void RemoteConfigManager::DealHighlyPromotionMessages(const std::string&) {}

void RemoteConfigManager::DealCommonPromotionMessages(const std::string&) {}
