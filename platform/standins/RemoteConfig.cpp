/*
 * Queues fetches and dependency checks in pending_ and answers them from Frame once their due
 * frame is reached. A fetch passes through two stages: FinishFetch parks the new values in
 * fetched_, and ActivateFetched moves them to active_, where GetValue and Keys look before
 * defaults_. The policy is consulted twice, for delay and hanging when a call is queued, and for
 * the outcome and the values when it finishes. Reading new remote values therefore takes Fetch,
 * enough Frame calls, then ActivateFetched.
 */
#include "platform/standins/RemoteConfig.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {

// At most 256 ASCII characters, none of them a leading digit: "_a1" passes, "1a" and "" do not.
// The empty test must stay first, because front() needs a character.
bool IsValidKey(const std::string& key) {
  if (key.empty() || key.size() > RemoteConfig::kMaxKeyLength) {
    return false;
  }
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (!letter(key.front())) {
    return false;
  }
  return std::all_of(key.begin(), key.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

constexpr EnumName<FetchOutcome> kFetchOutcomeNames[] = {
    {FetchOutcome::Succeed, "succeed"},
    {FetchOutcome::Fail, "fail"},
    {FetchOutcome::Hang, "hang"},
};

}  // namespace

std::string_view FetchOutcomeName(FetchOutcome outcome) {
  return NameOf(kFetchOutcomeNames, outcome);
}

std::optional<FetchOutcome> ParseFetchOutcome(std::string_view text) {
  return ValueOf(kFetchOutcomeNames, text);
}

RemoteConfig::RemoteConfig(Engine& engine) : System(engine) {}

std::int64_t RemoteConfig::DueFrame(int delayFrames) const {
  // A delay of 0 or less counts as 1: asked in frame 100, the call is due in frame 101.
  return GetEngine().GetTime().frameCount + std::max(1, delayFrames);
}

void RemoteConfig::CheckAndFixDependencies(DependencyCallback done) {
  PendingCall call;
  call.dueFrame = DueFrame(policy_.dependencyDelayFrames);
  call.dependencyDone = std::move(done);
  pending_.push_back(std::move(call));
}

void RemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
  defaults_.clear();
  for (const auto& [key, value] : defaults) {
    // defaults_ compares with std::less<>, which makes it another map type than the parameter, so
    // entries are copied one by one.
    defaults_.emplace(key, value);
  }
}

void RemoteConfig::Fetch(double cacheExpirationSeconds, TaskCallback done) {
  const double now = GetEngine().GetTime().realtimeSinceStartup;
  // A NaN, infinite or negative expiration becomes 0.
  const double expiration =
      std::isfinite(cacheExpirationSeconds) ? std::max(0.0, cacheExpirationSeconds) : 0.0;
  PendingCall call;
  call.dueFrame = DueFrame(policy_.fetchDelayFrames);
  // Decided now, not when the call finishes. With the last success at 100 s and an expiration of
  // 60, a call at 130 s uses the cache (30 < 60) and one at 160 s does not.
  call.fromCache = lastFetchRealTime_ && now - *lastFetchRealTime_ < expiration;
  call.hangs = !call.fromCache && policy_.fetchOutcome == FetchOutcome::Hang;
  // A set fetchDone is what marks an entry as a fetch for CancelFetches and PendingFetches, so a
  // missing callback is replaced by one that does nothing.
  call.fetchDone = done ? std::move(done) : [](const RemoteConfigTask&) {};
  pending_.push_back(std::move(call));
}

std::size_t RemoteConfig::CancelFetches() {
  std::size_t cancelled = 0;
  const std::int64_t next = DueFrame(1);
  for (PendingCall& call : pending_) {
    if (!call.fetchDone || call.cancelled) {
      continue;
    }
    call.cancelled = true;
    // Also brings a long delay forward: a fetch due in frame 50 and cancelled in frame 11
    // completes in frame 12.
    call.dueFrame = next;
    ++cancelled;
  }
  return cancelled;
}

std::size_t RemoteConfig::PendingFetches() const {
  // Cancelled fetches still count until Frame has completed them.
  return static_cast<std::size_t>(std::count_if(
      pending_.begin(), pending_.end(), [](const PendingCall& c) { return !!c.fetchDone; }));
}

bool RemoteConfig::ActivateFetched() {
  if (!fetched_) {
    return false;
  }
  // Replaces the whole active set without merging, so a key absent from the new values falls back
  // to its default.
  active_ = std::move(*fetched_);
  fetched_.reset();
  return true;
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
  if (auto it = active_.find(key); it != active_.end()) {
    return ConfigValue(it->second, ValueSource::Remote);
  }
  if (auto it = defaults_.find(key); it != defaults_.end()) {
    return ConfigValue(it->second, ValueSource::Default);
  }
  return {};
}

std::vector<std::string> RemoteConfig::Keys() const {
  std::vector<std::string> keys;
  for (const auto& entry : active_) {
    keys.push_back(entry.first);
  }
  for (const auto& entry : defaults_) {
    if (!active_.contains(entry.first)) {
      keys.push_back(entry.first);
    }
  }
  // The active keys and the remaining defaults are two sorted runs; joined, they need sorting
  // again.
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::filesystem::path RemoteConfig::FilePath() const {
  const std::filesystem::path& folder = GetEngine().GetApplication().persistentDataPath;
  return folder.empty() ? std::filesystem::path() : folder / kFileName;
}

void RemoteConfig::Frame() {
  const std::int64_t frame = GetEngine().GetTime().frameCount;
  // Due calls leave pending_ before any callback runs, since a callback that calls Fetch would
  // grow the vector during the loop. They complete in the order they were queued.
  std::vector<PendingCall> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->dueFrame <= frame && (!it->hangs || it->cancelled)) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Completions may start new calls; those wait for a later frame.
  for (PendingCall& call : due) {
    if (call.dependencyDone) {
      call.dependencyDone(policy_.dependencyStatus);
    } else {
      FinishFetch(call);
    }
  }
}

void RemoteConfig::FinishFetch(PendingCall& call) {
  RemoteConfigTask task;
  if (call.cancelled) {
    task.status = TaskStatus::Cancelled;
  } else if (call.fromCache) {
    // A cached answer leaves fetched_ and lastFetchRealTime_ alone, so it neither offers values to
    // activate again nor extends the cache period.
    task.status = TaskStatus::Completed;
  } else if (policy_.fetchOutcome == FetchOutcome::Fail) {
    task = {TaskStatus::Faulted, "Fetch failed"};
  } else {
    std::optional<std::map<std::string, std::string>> values = policy_.values;
    if (!values) {
      const std::filesystem::path path = FilePath();
      std::string error;
      if (!path.empty()) {
        values = ReadValuesFile(path, error);
      }
      if (!error.empty()) {
        GetEngine().GetLog().Error("Remote config: " + error);
        task = {TaskStatus::Faulted, error};
      } else if (!values) {
        // Without a data folder there is no path to read, and the fetch succeeds with no values.
        values.emplace();
      }
    }
    if (task.status == TaskStatus::Completed) {
      fetched_.emplace(values->begin(), values->end());
      lastFetchRealTime_ = GetEngine().GetTime().realtimeSinceStartup;
      ++successfulFetches_;
    }
  }
  GetEngine().GetLog().Info("Remote config fetch " + std::string(task.IsCompleted()  ? "completed"
                                                                 : task.IsCanceled() ? "cancelled"
                                                                                     : "failed"));
  // Runs last, so the callback can already call ActivateFetched on the new values.
  call.fetchDone(task);
}

std::optional<std::map<std::string, std::string>> RemoteConfig::ReadValuesFile(
    const std::filesystem::path& path, std::string& error) {
  namespace fs = std::filesystem;
  error.clear();
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before ec, which a missing file can set as well.
  if (status.type() == fs::file_type::not_found) {
    return std::map<std::string, std::string>{};
  }
  const std::string where = path.string() + ": ";
  if (ec || !fs::is_regular_file(status)) {
    error = where + "not a readable file";
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxFileBytes) {
    error = where + "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = where + "could not be read";
    return std::nullopt;
  }
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = where + "not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = where + "not a JSON object of keys to values";
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : json.items()) {
    if (!IsValidKey(key)) {
      error = where + "key '" + key.substr(0, kMaxKeyLength) +
              "' is not a letter or underscore followed by letters, digits or underscores";
      return std::nullopt;
    }
    if (value.is_null()) {
      error = where;
      error += "key '" + key + "' has no value";
      return std::nullopt;
    }
    // dump() would put quotes around a string, so strings are taken directly; 5 becomes "5" and
    // true becomes "true".
    values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  return values;
}

}  // namespace platform
