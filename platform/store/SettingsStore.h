#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace platform {

class Log;

// The engine's persistent key-value store: int32, float and text values by key, the save
// format of the whole game.
//
// Reads come from memory. Writes change memory at once and are queued; CommitFrame writes
// every queued change in one SQLite transaction (WAL journal), so a crash loses at most the
// changes since the last commit and never leaves the file torn. The engine commits at the end
// of every frame, at scene change, at pause and at exit. A checkpoint at most once per
// checkpointInterval of real time bounds what a power cut can lose.
//
// A value is read back exactly as written: floats bit for bit (negative zero, infinities,
// NaN), texts of any length and content. Asking for a key with another type than it holds
// answers the caller's default. Keys and values reach SQL as bound parameters only.
//
// One instance holds a folder's database at a time (a lock on settings.db.lock for the store's
// life); a second one is refused. A file that is not a readable store is moved aside under a
// time-stamped name beside it, never deleted, and a fresh store is made.
class SettingsStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;

  enum class OpenStatus {
    Opened,     // an existing store was opened
    Created,    // no database was there; a new one was made
    Recovered,  // the file was not a readable store: it was moved aside and a new one made
    Locked,     // another instance holds the store; nothing will be written
    Failed,     // the folder or file could not be used at all; running in memory
  };

  struct OpenResult {
    // Never empty: for Locked and Failed it is an in-memory store, so the caller can still run
    // (or show the message and quit).
    std::unique_ptr<SettingsStore> store;
    OpenStatus status = OpenStatus::Failed;
    std::string message;                   // why, for Recovered, Locked and Failed
    std::filesystem::path movedAsidePath;  // Recovered: where the bad file went
  };

  static constexpr const char* kFileName = "settings.db";
  static constexpr const char* kLockFileName = "settings.db.lock";
  // A bad file becomes settings.db.bad-YYYYMMDD-HHMMSS (UTC), with its -wal/-shm beside it.
  static constexpr const char* kBadFilePrefix = "settings.db.bad-";

  // Opens (or creates) the store in folder, creating the folder when missing. The store
  // holds the database exclusively until destroyed. Never throws for a bad file. log, when
  // given, must outlive the store.
  static OpenResult Open(const std::filesystem::path& folder, Log* log = nullptr);
  // Where later failures are logged (the engine hands over its own log); nullptr for none.
  void SetLog(Log* log) { log_ = log; }
  // A store that lives only in memory (headless tests, --fresh runs without a folder).
  static std::unique_ptr<SettingsStore> InMemory();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  ~SettingsStore();  // commits what is pending

  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view defaultValue = {}) const;
  [[nodiscard]] bool HasKey(std::string_view key) const;
  // The value held under key, or null; valid until the store next changes.
  [[nodiscard]] const Value* Find(std::string_view key) const;

  // Setting a value equal (bit for bit) to the one held queues nothing.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every key and value, sorted by key.
  [[nodiscard]] std::vector<std::pair<std::string, Value>> Entries() const;

  // Writes every change since the last commit in one transaction. realTime (seconds) lets
  // the store checkpoint at most once per checkpointInterval. Returns false, and logs, when
  // the write failed; the changes stay queued for the next try.
  bool CommitFrame(double realTime = 0.0);
  [[nodiscard]] bool HasPendingChanges() const { return clearPending_ || !pending_.empty(); }
  [[nodiscard]] bool IsPersistent() const { return db_ != nullptr; }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  double checkpointInterval = 1.0;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  struct Db;  // SQLite connection and prepared statements

  SettingsStore();
  void Set(std::string_view key, Value value);
  bool WritePending();
  void CheckpointIfDue(double realTime);

  std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
  // Keys changed since the last commit; their current value (or absence) is in values_.
  std::unordered_set<std::string, Hash, std::equal_to<>> pending_;
  bool clearPending_ = false;
  std::unique_ptr<Db> db_;
  std::filesystem::path path_;
  Log* log_ = nullptr;
  double lastCheckpoint_ = 0.0;
  bool checkpointDue_ = false;
};

}  // namespace platform
