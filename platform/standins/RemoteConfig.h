#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/System.h"

namespace platform {

enum class DependencyStatus : std::uint8_t { Available, Unavailable };

// How an asynchronous call of the service ended.
enum class TaskStatus : std::uint8_t { Completed, Faulted, Cancelled };

struct RemoteConfigTask {
  TaskStatus status = TaskStatus::Completed;
  std::string error;  // why, when faulted

  [[nodiscard]] bool IsCompleted() const { return status == TaskStatus::Completed; }
  [[nodiscard]] bool IsFaulted() const { return status == TaskStatus::Faulted; }
  [[nodiscard]] bool IsCanceled() const { return status == TaskStatus::Cancelled; }
};

// What a fetch does when its delay is over.
enum class FetchOutcome : std::uint8_t { Succeed, Fail, Hang };

[[nodiscard]] std::string_view FetchOutcomeName(FetchOutcome outcome);
// "succeed", "fail" or "hang".
[[nodiscard]] std::optional<FetchOutcome> ParseFetchOutcome(std::string_view text);

// Where a value came from.
enum class ValueSource : std::uint8_t { Static, Default, Remote };

// A value read from the configuration. A key known nowhere reads as an empty static value.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  [[nodiscard]] const std::string& StringValue() const { return text_; }
  [[nodiscard]] ValueSource Source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::Static;
};

// How the stand-in behaves; tests and the console change it.
struct RemoteConfigPolicy {
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  int dependencyDelayFrames = 2;  // at least 1: results never arrive in the calling frame
  FetchOutcome fetchOutcome = FetchOutcome::Succeed;
  int fetchDelayFrames = 3;  // at least 1
  // The values a successful fetch brings; when unset they come from the data folder's file.
  std::optional<std::map<std::string, std::string>> values;
};

// Stand-in for the remote-configuration service. Asynchronous calls finish on a later frame,
// from Frame on the main thread, by calling the caller's completion. Fetched values wait until
// ActivateFetched; reads see activated values first, then the defaults.
//
// Without policy values a fetch reads kFileName in the application's data folder: a JSON
// object of keys to strings (numbers and booleans read as their text, objects and arrays as
// their JSON text). No file means no values. A file that cannot be read, is too large, is not
// JSON or breaks those rules fails the fetch, logged with the file and the reason.
class RemoteConfig : public System {
 public:
  static constexpr const char* kFileName = "remote_config.json";
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
  static constexpr std::size_t kMaxKeyLength = 256;

  using DependencyCallback = std::function<void(DependencyStatus)>;
  using TaskCallback = std::function<void(const RemoteConfigTask&)>;

  explicit RemoteConfig(Engine& engine);

  void SetPolicy(RemoteConfigPolicy policy) { policy_ = std::move(policy); }
  [[nodiscard]] const RemoteConfigPolicy& Policy() const { return policy_; }
  [[nodiscard]] RemoteConfigPolicy& Policy() { return policy_; }

  // Checks the service's dependencies; done gets the policy's status some frames later.
  void CheckAndFixDependencies(DependencyCallback done);
  // Replaces the defaults (takes effect at once).
  void SetDefaults(const std::map<std::string, std::string>& defaults);
  // Fetches the configuration. Within cacheExpirationSeconds of real time after the last
  // successful fetch the cached values answer and the outcome is success; otherwise the
  // policy's outcome. Hanging fetches finish only when cancelled.
  void Fetch(double cacheExpirationSeconds, TaskCallback done);
  // Cancels every fetch not yet finished; each completes as cancelled on the next frame.
  // Returns how many were cancelled.
  std::size_t CancelFetches();
  [[nodiscard]] std::size_t PendingFetches() const;
  // Makes the last fetched values the active ones; false when nothing new was fetched.
  bool ActivateFetched();

  [[nodiscard]] ConfigValue GetValue(std::string_view key) const;
  // Every key with an active or default value, sorted.
  [[nodiscard]] std::vector<std::string> Keys() const;
  [[nodiscard]] int SuccessfulFetches() const { return successfulFetches_; }
  [[nodiscard]] std::filesystem::path FilePath() const;

  void Frame() override;

  // Reads a configuration file as described above; nullopt and error set when it is bad.
  [[nodiscard]] static std::optional<std::map<std::string, std::string>> ReadValuesFile(
      const std::filesystem::path& path, std::string& error);

 private:
  struct PendingCall {
    std::int64_t dueFrame = 0;
    bool cancelled = false;
    bool hangs = false;
    bool fromCache = false;
    DependencyCallback dependencyDone;  // set for a dependency check
    TaskCallback fetchDone;             // set for a fetch
  };

  [[nodiscard]] std::int64_t DueFrame(int delayFrames) const;
  void FinishFetch(PendingCall& call);

  RemoteConfigPolicy policy_;
  std::vector<PendingCall> pending_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> active_;
  std::optional<std::map<std::string, std::string, std::less<>>> fetched_;
  std::optional<double> lastFetchRealTime_;
  int successfulFetches_ = 0;
};

}  // namespace platform
