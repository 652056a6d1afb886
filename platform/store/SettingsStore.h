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

class FileLock;
class Log;

// The engine's persistent key-value store: int32, float and text values by key, the save
// format of the whole game.
//
// Reads come from memory. Writes change memory at once and are queued; CommitFrame writes
// every queued change in one SQLite transaction (WAL journal), so a crash of the process loses
// at most the changes since the last commit and never leaves the file torn. The engine commits
// at the end of every frame, at scene change, at pause and at exit. The checkpoint (the one
// step that waits for the disk) runs only in CommitNow, at most once per checkpointInterval,
// or in a frame's commit once the write-ahead log passes a size; closing checkpoints too.
//
// Every row carries a checksum of its key, type and value. A row that fails it (or breaks the
// layout) is reported in one line each; its value comes from the backup, and the file as it was
// is copied aside. A save of an older format is checked as SQLite can and brought forward.
//
// The backup (settings.db.backup) is the last good copy, made with SQLite's online backup
// at close and in CommitNow once backupInterval of real time has passed since the last, never
// in a frame's commit. A save that cannot be read, fails its checks or was cut shorter than
// its own header says is moved aside and, when the backup is sound, replaced by it; the message
// says how old it is. The player starts fresh only when no sound backup exists.
//
// Each commit first checks that the save's name still leads to the file the store opened; a
// save deleted or replaced while the game runs is made again from memory at once, said in one
// line, and saving goes on.
//
// A commit appends the frame's changes to a log table, so it costs what changed, not what the
// store holds; once the log is long, or when the store opens or closes, it is folded into the
// value table in one more transaction. Loading reads the values, then the log over them.
//
// A commit that fails (a full disk, an I/O error) keeps every change queued in memory. A frame's
// commit then retries at most once per retryInterval of real time; CommitNow (scene change,
// pause, exit) tries at once. The first failure of a run is logged as an error, saving working
// again once as information; Health and SaveProblem say meanwhile what the player should know.
// After repeated failures one oversized text value is held back and the rest committed (see
// CommitFrame).
//
// A value is read back exactly as written: floats bit for bit (negative zero, infinities,
// NaN), texts of any length and content. Asking for a key with another type than it holds
// answers the caller's default. Keys and values reach SQL as bound parameters only.
//
// One instance holds a folder's database at a time (a lock on the folder itself for the
// store's life); a second one is refused. Nothing at the save's names is opened before lstat
// says what it is. Whatever is not a sound store (a file of another kind or schema, a damaged
// one, a directory, a link, a named pipe, at the database's name or at its journals' names) is
// moved aside under a time-stamped name beside it, never followed or deleted, and a fresh store
// is made; when it cannot be moved, Open fails. A damaged write-ahead log is copied aside before
// SQLite's recovery drops what follows the damage. In a folder that cannot be written, the save
// is read and nothing is written (ReadOnly).
class SettingsStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;

  enum class OpenStatus {
    Opened,     // an existing store was opened
    Created,    // no database was there; a new one was made
    Recovered,  // something at the save's names was not sound: it was kept aside
                // (movedAsidePath) and the store opened on what was sound, on the backup,
                // or fresh; or rows failed their checks and came from the backup
    Locked,     // another instance holds the store; nothing will be written
    Failed,     // the folder or file could not be used at all; running in memory
    ReadOnly,   // the save was read, but its folder or file cannot be written: nothing is kept
  };

  struct OpenResult {
    // Never empty: for Locked and Failed it is an in-memory store, so the caller can still run
    // (or show the message and quit).
    std::unique_ptr<SettingsStore> store;
    OpenStatus status = OpenStatus::Failed;
    std::string message;  // why, for Recovered, Locked, Failed and ReadOnly
    // Recovered: the aside name the bad file, or the copy of a save with a damaged log, went to;
    // journals moved with it or alone are beside it under their suffixes.
    std::filesystem::path movedAsidePath;
  };

  // Whether changes reach the disk, for the log, the runner and the screen.
  struct SaveHealth {
    enum class State {
      Ok,        // changes are saved (or the store lives in memory by design)
      Failing,   // commits fail: changes stay queued in memory and are retried
      ReadOnly,  // nothing is written this session: a read-only save, or none could be opened
    };
    State state = State::Ok;
    std::string reason;  // the cause, without paths, when not Ok
  };

  static constexpr const char* kFileName = "settings.db";
  static constexpr const char* kBackupFileName = "settings.db.backup";
  // A bad file becomes settings.db.bad-YYYYMMDD-HHMMSS (UTC), with its -wal/-shm beside it.
  static constexpr const char* kBadFilePrefix = "settings.db.bad-";

  // How much a store's commits are worth keeping. Kept: a killed process loses nothing
  // committed, a power cut at most what came after the last checkpoint, and a backup is kept
  // beside the file. Throwaway, for a store whose folder is removed when the run ends (a
  // --fresh run, a bot's batch save): the same commits, but SQLite never waits for the disk and
  // no backup is made.
  enum class Durability : std::uint8_t { Kept, Throwaway };

  // Opens (or creates) the store in folder, creating the folder when missing. The store
  // holds the database exclusively until destroyed. Never throws for a bad file. log, when
  // given, must outlive the store.
  static OpenResult Open(const std::filesystem::path& folder, Log* log = nullptr,
                         Durability durability = Durability::Kept);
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
  // A count of the changes to the values so far: the same count, the same values (a per-frame
  // digest of the store skips reading them all while nothing changed).
  [[nodiscard]] std::uint64_t ChangeCount() const { return changeCount_; }

  // The frame's commit: writes every change since the last commit in one transaction.
  // realTime (seconds) lets the store checkpoint at most once per checkpointInterval and, while
  // saving fails, retry at most once per retryInterval (the changes stay queued in between).
  // From the kHoldBackAfterFailures-th failed try in a row on, the largest pending text of at
  // least kHoldBackMinBytes is left out and the rest committed, every frame; it stays queued
  // and goes with a later whole try. Answers whether nothing is left queued.
  bool CommitFrame(double realTime = 0.0);
  // The same, trying at once whatever the schedule (scene change, pause, exit).
  bool CommitNow(double realTime = 0.0);
  [[nodiscard]] bool HasPendingChanges() const { return clearPending_ || !pending_.empty(); }
  [[nodiscard]] bool IsPersistent() const { return db_ != nullptr; }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  [[nodiscard]] const SaveHealth& Health() const { return health_; }
  // One line for the player while progress is not being kept; empty while it is.
  [[nodiscard]] std::string SaveProblem() const;
  // Whether changes of this session are not on disk: queued after failed commits, or dropped by
  // a store that keeps nothing (ReadOnly health). Never for a store in memory by design.
  [[nodiscard]] bool HasUnsavedChanges() const;

  // Called after every commit that wrote changes; the state it sees is what the file holds. For
  // tests and tools that follow what reaches the disk.
  void SetCommitListener(std::function<void()> listener) { commitListener_ = std::move(listener); }

  // Lets the database grow by at most bytes more (whole pages) until called again, nullopt for
  // no limit: a commit past it fails as on a full disk. Tests use it for a portable full disk.
  void SetGrowthLimit(std::optional<std::uint64_t> bytes);

  static constexpr int kHoldBackAfterFailures = 2;
  static constexpr std::size_t kHoldBackMinBytes = 4096;

  double checkpointInterval = 1.0;
  double retryInterval = 1.0;
  double backupInterval = 180.0;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  struct Db;  // SQLite connection and prepared statements
  using ValueMap = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  enum class Try { Scheduled, Now };

  SettingsStore();
  // Ends Open on a store in memory that keeps nothing, logged as an error.
  static OpenResult InMemoryResult(OpenResult result, OpenStatus status, std::string message,
                                   std::string cause, Log* log);
  void Set(std::string_view key, Value value);
  bool Commit(double realTime, Try attempt);
  // A whole try; after repeated failures, one more that holds back the largest pending text.
  void TryEverything();
  // Commits every pending change but key's; whether it went.
  bool SaveAround(std::string_view key);
  [[nodiscard]] bool HasPendingBesides(std::string_view key) const;
  // One transaction of every pending change but heldBack's; the SQLite code.
  int WritePending(std::optional<std::string_view> heldBack);
  // The key whose value may be held back after repeated failures, if one qualifies.
  [[nodiscard]] std::optional<std::string> LargestPendingText() const;
  void NoteFailure(int rc);
  void NoteSuccess();
  void FoldIfDue(double realTime, bool always);
  void CheckpointIfDue(double realTime, bool always);
  // Writes the backup when something was committed since the last one and, unless always, the
  // interval has passed; only while memory and the file agree.
  void BackUpIfDue(double realTime, bool always);
  // Makes the file again from memory when its name no longer leads to it.
  void KeepTheName();
  // Open's repair of rows that failed their checks: values from the backup, the file as it was
  // kept aside, the file rewritten.
  static void RepairRows(SettingsStore& store, const std::vector<std::string>& damaged,
                         OpenResult& result, Log* log);
  // Reads the backup beside dbPath into values; its age in words into age. False when there is
  // no sound backup.
  static bool ReadBackup(const std::filesystem::path& dbPath, ValueMap& values, std::string& age,
                         Log* log);
  void MarkNotKept(std::string reason);

  ValueMap values_;
  std::uint64_t changeCount_ = 0;
  // Keys changed since the last commit; their current value (or absence) is in values_.
  std::unordered_set<std::string, Hash, std::equal_to<>> pending_;
  bool clearPending_ = false;
  // The folder's lock, held by a store that writes and by one that only read (a second
  // instance is refused either way); before db_, so it goes after the connection has closed.
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<Db> db_;
  std::filesystem::path path_;
  Log* log_ = nullptr;
  Durability durability_ = Durability::Kept;
  double lastCheckpoint_ = 0.0;
  bool checkpointDue_ = false;
  bool checkpointFailing_ = false;

  SaveHealth health_;
  int failuresInARow_ = 0;
  double lastTry_ = 0.0;
  std::optional<std::string> heldBack_;  // a pending key left out of commits after failures
  bool foldFailing_ = false;
  double lastFoldTry_ = 0.0;
  bool dropped_ = false;  // a store that keeps nothing was given changes
  std::function<void()> commitListener_;
  double lastBackup_ = 0.0;
  bool backupDue_ = false;  // committed since the last backup
  bool backupFailing_ = false;
};

}  // namespace platform
