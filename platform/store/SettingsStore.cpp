#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/base/Log.h"
#include "platform/store/FileLock.h"
#include "platform/store/SaveFiles.h"
#include "platform/store/WriteAheadLog.h"

namespace platform {

namespace {

// Marks a database as ours ("SNPR"). Format 1 held the value table only; format 2 adds the
// change log beside it, and a format 1 file is brought forward in place when opened.
constexpr std::int32_t kApplicationId = 0x534E5052;
constexpr std::int32_t kFirstFormatVersion = 1;
constexpr std::int32_t kFormatVersion = 2;
constexpr std::string_view kLogPrefix = "settings store: ";
constexpr std::array<std::string_view, 3> kLeftoverSuffixes = {"-wal", "-shm", "-journal"};
constexpr std::size_t kWalIndex = 0;  // kLeftoverSuffixes[kWalIndex] is the write-ahead log
// Log rows past which a commit folds the log into the value table: folding rewrites the value
// pages a commit would otherwise rewrite every frame, so it is paid once per this many changes.
constexpr std::int64_t kFoldRows = 4096;
// The main file's header: bytes 18 and 19 say WAL (2) or rollback journal (1).
constexpr std::size_t kHeaderJournalOffset = 18;
constexpr unsigned kMaxPageCount = 4294967294u;

// Stored type tags; floats are kept as their 32 bits in an integer so that every bit pattern
// (negative zero, NaN payloads) survives, texts as blobs so that any byte does. The log marks
// a removed key with Deleted and no value.
enum class StoredType : int { Deleted = -1, Int = 0, Float = 1, Text = 2 };

constexpr const char* kCreateValuesSql =
    "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN 0 AND 2), value NOT NULL) WITHOUT ROWID";
// A rowid table: every row goes in at the end, so a commit touches the last page or two.
constexpr const char* kCreateLogSql =
    "CREATE TABLE changes(seq INTEGER PRIMARY KEY, key BLOB NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN -1 AND 2), value,"
    " CHECK((type = -1) = (value IS NULL)))";

constexpr const char* kUpsertConflict =
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

struct SchemaEntry {
  std::string_view type;
  std::string_view name;
  std::string_view sql;
};
// Everything sqlite_schema holds for each format, by name: a view, trigger or index more, or a
// table defined otherwise, is another program's file.
constexpr std::array<SchemaEntry, 1> kFirstFormatSchema = {{{"table", "kv", kCreateValuesSql}}};
constexpr std::array<SchemaEntry, 2> kSchema = {
    {{"table", "changes", kCreateLogSql}, {"table", "kv", kCreateValuesSql}}};

// A pointer sqlite accepts for a zero-length blob: a null one would bind NULL instead.
const char* BlobData(std::string_view bytes) { return bytes.empty() ? "" : bytes.data(); }

std::string ErrorText(sqlite3* conn, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (conn != nullptr && sqlite3_errcode(conn) == rc) {
    const char* detail = sqlite3_errmsg(conn);
    if (detail != nullptr && text != detail) {
      text += " (";
      text += detail;
      text += ")";
    }
  }
  return text;
}

// Codes that say the file itself is not a sound database, as opposed to trouble reaching it.
bool IsBadFile(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += std::string(suffix);
  return result;
}

std::filesystem::path AsideNameFor(const std::filesystem::path& dbPath) {
  return FreeAsideName(dbPath.parent_path(), SettingsStore::kBadFilePrefix,
                       kLeftoverSuffixes.data(), kLeftoverSuffixes.size());
}

// What lstat found at the database's name and at each journal name beside it.
struct NamesFound {
  EntryKind database = EntryKind::Missing;
  std::array<EntryKind, kLeftoverSuffixes.size()> leftovers{};
  int errorNumber = 0;  // of the first lstat that failed
  std::filesystem::path unreadable;
};

NamesFound LookAt(const std::filesystem::path& dbPath) {
  NamesFound found;
  int errorNumber = 0;
  const auto look = [&](const std::filesystem::path& path) {
    const EntryKind kind = KindAt(path, errorNumber);
    if (kind == EntryKind::Unknown && found.unreadable.empty()) {
      found.unreadable = path;
      found.errorNumber = errorNumber;
    }
    return kind;
  };
  found.database = look(dbPath);
  for (std::size_t i = 0; i < kLeftoverSuffixes.size(); ++i) {
    found.leftovers[i] = look(WithSuffix(dbPath, kLeftoverSuffixes[i]));
  }
  return found;
}

bool IsFileOrNothing(EntryKind kind) {
  return kind == EntryKind::Missing || kind == EntryKind::Regular;
}

// The journal files found beside the database before SQLite saw them. SQLite deletes a WAL it
// cannot use when it opens the database, so a bad file's leftovers are kept here to be moved
// aside with it, and the WAL is checked here before recovery rewrites it.
struct Leftover {
  std::string_view suffix;
  std::string bytes;
};

std::vector<Leftover> ReadLeftovers(const std::filesystem::path& dbPath,
                                    const NamesFound& entries) {
  std::vector<Leftover> leftovers;
  for (std::size_t i = 0; i < kLeftoverSuffixes.size(); ++i) {
    std::string bytes;
    std::string error;
    if (entries.leftovers[i] == EntryKind::Regular &&
        ReadRegularFile(WithSuffix(dbPath, kLeftoverSuffixes[i]), bytes, error)) {
      leftovers.push_back({kLeftoverSuffixes[i], std::move(bytes)});
    }
  }
  return leftovers;
}

std::string_view WalBytes(const std::vector<Leftover>& leftovers) {
  for (const Leftover& leftover : leftovers) {
    if (leftover.suffix == kLeftoverSuffixes[kWalIndex]) {
      return leftover.bytes;
    }
  }
  return {};
}

// Moves a bad database and its journal leftovers to a free time-stamped name beside it. A
// leftover WAL must not stay behind: it could be replayed into the fresh database.
bool MoveAside(const std::filesystem::path& dbPath, const std::vector<Leftover>& leftovers,
               std::filesystem::path& aside, std::string& error) {
  std::error_code ec;
  aside = AsideNameFor(dbPath);
  if (aside.empty()) {
    error = "no free name to move it aside";
    return false;
  }
  std::filesystem::rename(dbPath, aside, ec);
  if (ec) {
    error = "cannot move it to " + aside.string() + ": " + ec.message();
    return false;
  }
  int errorNumber = 0;
  for (std::string_view suffix : kLeftoverSuffixes) {
    const std::filesystem::path leftover = WithSuffix(dbPath, suffix);
    const auto kept = std::find_if(leftovers.begin(), leftovers.end(),
                                   [suffix](const Leftover& l) { return l.suffix == suffix; });
    if (kept != leftovers.end() && !WriteNewFile(WithSuffix(aside, suffix), kept->bytes, error)) {
      return false;
    }
    // What is still there now is either the original or an empty journal SQLite made while
    // reading; neither may stay.
    if (KindAt(leftover, errorNumber) != EntryKind::Missing) {
      std::filesystem::remove(leftover, ec);
      if (ec) {
        error = "cannot remove " + leftover.string() + ": " + ec.message();
        return false;
      }
    }
  }
  return true;
}

// Renames the database's name (withDatabase) and the journal names marked in journals, each
// that is present, to a free aside name, whatever is there: nothing is opened, followed or
// deleted.
bool RenameAside(const std::filesystem::path& dbPath, bool withDatabase,
                 const std::array<bool, kLeftoverSuffixes.size()>& journals,
                 std::filesystem::path& aside, std::string& error) {
  aside = AsideNameFor(dbPath);
  if (aside.empty()) {
    error = "there is no free name to move it aside";
    return false;
  }
  int errorNumber = 0;
  const auto rename = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
    if (KindAt(from, errorNumber) == EntryKind::Missing) {
      return true;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
      return true;
    }
    error = "it cannot be moved to " + to.string() + ": " + std::strerror(errno);
    return false;
  };
  if (withDatabase && !rename(dbPath, aside)) {
    return false;
  }
  for (std::size_t i = 0; i < kLeftoverSuffixes.size(); ++i) {
    if (journals[i] && !rename(WithSuffix(dbPath, kLeftoverSuffixes[i]),
                               WithSuffix(aside, kLeftoverSuffixes[i]))) {
      return false;
    }
  }
  return true;
}

enum class FileState {
  Empty,  // a database with nothing in it (or no file): ours to set up
  Ours,   // our schema, sound
  Bad,    // not a readable store: to be moved aside
  Error,  // could not be read for another reason (I/O, permissions): leave it alone
};

struct Inspection {
  FileState state = FileState::Error;
  std::string reason;
  std::int64_t version = 0;  // the format, for Ours
};

// Why Open falls back to a store in memory.
struct Fallback {
  SettingsStore::OpenStatus status = SettingsStore::OpenStatus::Failed;
  std::string message;
  std::string cause;  // the same without paths, for the player
};

}  // namespace

// result keeps where a bad file went.
SettingsStore::OpenResult SettingsStore::InMemoryResult(OpenResult result, OpenStatus status,
                                                        std::string message, std::string cause,
                                                        Log* log) {
  if (log != nullptr) {
    log->Error(std::string(kLogPrefix) + message);
  }
  result.status = status;
  result.message = std::move(message);
  result.store = InMemory();
  result.store->SetLog(log);
  result.store->MarkNotKept(std::move(cause));
  return result;
}

namespace {

// Open's first step: the folder is there (made when missing) and is a folder.
std::optional<Fallback> PrepareFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec && std::filesystem::is_directory(folder, ec)) {
    return std::nullopt;
  }
  return Fallback{SettingsStore::OpenStatus::Failed,
                  "cannot use the folder " + folder.string() + ": " +
                      (ec ? ec.message() : std::string("not a folder")) +
                      "; settings will not be saved",
                  "the save folder cannot be used"};
}

// Open's second step: locks the folder itself into lock, or says why it cannot. A lock on a
// file inside would be lost to whoever deletes that file while the game runs; the folder is
// what every instance opens.
std::optional<Fallback> LockFolder(const std::filesystem::path& folder, FileLock& lock) {
  lock = FileLock::TakeFolder(folder);
  if (lock.IsHeld()) {
    return std::nullopt;
  }
  if (lock.GetFailure() == FileLock::Failure::InUse) {
    return Fallback{
        SettingsStore::OpenStatus::Locked,
        "the game is already running: " + folder.string() + " is in use by another instance",
        "the game is already running"};
  }
  const char* failed =
      lock.GetFailure() == FileLock::Failure::CannotOpen ? "cannot open " : "cannot lock ";
  return Fallback{SettingsStore::OpenStatus::Failed,
                  failed + folder.string() + ": " + std::strerror(lock.ErrorNumber()) +
                      "; settings will not be saved",
                  "the save folder cannot be used"};
}

// Open's third step, before anything opens a file: whatever is at the database's name or its
// journals' names and is not a regular file is renamed aside (a directory at a journal's name
// stops SQLite, a named pipe there hangs it, a link would be written through). So is a journal
// left without its database, which SQLite would replay into a fresh one. When the folder cannot
// be changed, Open fails: the thing cannot be moved and the store cannot be used around it.
std::optional<Fallback> ClearTheNames(const std::filesystem::path& dbPath, bool canChange,
                                      SettingsStore::OpenResult& result, Log* log) {
  const NamesFound found = LookAt(dbPath);
  if (!found.unreadable.empty()) {
    return Fallback{SettingsStore::OpenStatus::Failed,
                    "cannot look at " + found.unreadable.string() + ": " +
                        std::strerror(found.errorNumber) + "; settings will not be saved",
                    "the save cannot be reached"};
  }
  // A database moved aside takes its journals with it; a sound one keeps its regular journals.
  const bool withDatabase = !IsFileOrNothing(found.database);
  std::array<bool, kLeftoverSuffixes.size()> journals{};
  std::vector<std::string> problems(kLeftoverSuffixes.size());
  std::string what;
  if (withDatabase) {
    what = dbPath.string() + " is " + std::string(Describe(found.database));
    journals.fill(true);
  }
  std::error_code ec;
  const bool noDatabase =
      found.database == EntryKind::Missing ||
      (found.database == EntryKind::Regular && std::filesystem::file_size(dbPath, ec) == 0);
  for (std::size_t i = 0; i < kLeftoverSuffixes.size() && !withDatabase; ++i) {
    const std::filesystem::path journal = WithSuffix(dbPath, kLeftoverSuffixes[i]);
    if (!IsFileOrNothing(found.leftovers[i])) {
      problems[i] = journal.string() + " is " + std::string(Describe(found.leftovers[i]));
    } else if (found.leftovers[i] == EntryKind::Regular && noDatabase && canChange &&
               std::filesystem::file_size(journal, ec) > 0) {
      problems[i] = journal.string() + " has no database beside it";
    }
    journals[i] = !problems[i].empty();
    if (journals[i]) {
      what += (what.empty() ? "" : "; ") + problems[i];
    }
  }
  if (what.empty()) {
    return std::nullopt;
  }
  std::string error = "the folder cannot be changed";
  if (!canChange || !RenameAside(dbPath, withDatabase, journals, result.movedAsidePath, error)) {
    return Fallback{SettingsStore::OpenStatus::Failed,
                    what + " and " + error + "; move it away to play with a save",
                    "something in the way of the save cannot be moved"};
  }
  result.status = SettingsStore::OpenStatus::Recovered;
  if (withDatabase) {
    result.message =
        what + "; moved aside to " + result.movedAsidePath.string() + " and started fresh";
  } else {
    for (std::size_t i = 0; i < kLeftoverSuffixes.size(); ++i) {
      if (!journals[i]) {
        continue;
      }
      result.message += (result.message.empty() ? "" : "; ") + problems[i] + "; moved aside to " +
                        WithSuffix(result.movedAsidePath, kLeftoverSuffixes[i]).string();
    }
  }
  if (log != nullptr) {
    log->Warning(std::string(kLogPrefix) + result.message);
  }
  return std::nullopt;
}

// Open's recovery: moves a file that is not a readable store aside, with its leftovers, so a
// fresh store can be made in its place; result says so. Says why not when it cannot.
std::optional<Fallback> SetAside(const std::filesystem::path& dbPath,
                                 const std::vector<Leftover>& leftovers, const std::string& reason,
                                 SettingsStore::OpenResult& result, Log* log) {
  std::string moveError;
  if (!CanChange(dbPath.parent_path())) {
    return Fallback{SettingsStore::OpenStatus::Failed,
                    dbPath.string() + " is not a readable store (" + reason +
                        ") and the folder cannot be changed to move it aside; settings will not "
                        "be saved",
                    "the save is damaged and cannot be moved aside"};
  }
  if (!MoveAside(dbPath, leftovers, result.movedAsidePath, moveError)) {
    return Fallback{SettingsStore::OpenStatus::Failed,
                    dbPath.string() + " is not a readable store (" + reason + ") and " + moveError +
                        "; settings will not be saved",
                    "the save is damaged and cannot be moved aside"};
  }
  result.status = SettingsStore::OpenStatus::Recovered;
  result.message = dbPath.string() + " was not a readable store (" + reason + "); moved aside to " +
                   result.movedAsidePath.string() + " and started fresh";
  if (log != nullptr) {
    log->Warning(std::string(kLogPrefix) + result.message);
  }
  return std::nullopt;
}

// Copies a save whose write-ahead log is damaged, as it was before SQLite's recovery cut the
// log, beside it; result says so. The store then opens on what recovery keeps.
void KeepDamagedLog(const std::filesystem::path& dbPath, const std::string& database,
                    std::string_view wal, const WalScan& scan, SettingsStore::OpenResult& result,
                    Log* log) {
  std::string error;
  const std::filesystem::path aside = AsideNameFor(dbPath);
  const bool kept = !aside.empty() && WriteNewFile(aside, database, error) &&
                    WriteNewFile(WithSuffix(aside, kLeftoverSuffixes[kWalIndex]), wal, error);
  std::string message =
      "the write-ahead log of " + dbPath.string() + " was damaged (" + scan.damage + "); ";
  if (kept) {
    result.status = SettingsStore::OpenStatus::Recovered;
    result.movedAsidePath = aside;
    message += "the save and its log as they were are kept at " + aside.string() +
               ", and the store opened on what came before the damage";
  } else {
    message += "they could not be copied aside (" + (aside.empty() ? "no free name" : error) +
               "), and the store opened on what came before the damage";
  }
  result.message = result.message.empty() ? message : result.message + "; " + message;
  if (log != nullptr) {
    log->Warning(std::string(kLogPrefix) + message);
  }
}

// Decodes a stored (type, value) pair; nothing when it breaks the layout.
std::optional<SettingsStore::Value> Decode(sqlite3_stmt* row, int typeColumn) {
  const int type = sqlite3_column_int(row, typeColumn);
  const int valueColumn = typeColumn + 1;
  const int columnType = sqlite3_column_type(row, valueColumn);
  const std::int64_t number = sqlite3_column_int64(row, valueColumn);
  if (type == static_cast<int>(StoredType::Int) && columnType == SQLITE_INTEGER &&
      number >= std::numeric_limits<std::int32_t>::min() &&
      number <= std::numeric_limits<std::int32_t>::max()) {
    return static_cast<std::int32_t>(number);
  }
  if (type == static_cast<int>(StoredType::Float) && columnType == SQLITE_INTEGER && number >= 0 &&
      number <= std::numeric_limits<std::uint32_t>::max()) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(number));
  }
  if (type == static_cast<int>(StoredType::Text) &&
      (columnType == SQLITE_BLOB || columnType == SQLITE_TEXT)) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(row, valueColumn));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, valueColumn));
    return std::string(data != nullptr ? data : "", size);
  }
  return std::nullopt;
}

std::string KeyAt(sqlite3_stmt* row, int column) {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(row, column));
  return {data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

}  // namespace

struct SettingsStore::Db {
  // Rows per multi-row insert: one statement run per batch instead of per key.
  static constexpr std::size_t kBatchRows = 16;
  struct Row {
    std::string_view key;
    const Value* value;  // null: the key was removed
  };

  using Values = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  // One try at opening the database file.
  struct Attempt {
    std::unique_ptr<Db> db;  // empty unless the file can be used
    FileState state = FileState::Error;
    std::string reason;  // why not, for Bad and Error
  };

  sqlite3* conn = nullptr;
  Statement append;
  Statement appendBatch;
  Statement upsert;
  Statement upsertBatch;
  Statement erase;
  Statement clearValues;
  Statement clearLog;
  Statement begin;
  Statement commit;
  Statement rollback;
  std::int64_t logRows = 0;  // rows in the change log table
  // The keys with rows in the log, which a fold rewrites.
  std::unordered_set<std::string, Hash, std::equal_to<>> logged;
  std::string image;  // the bytes of a database read into memory; outlives conn

  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db() {
    // Statements before the connection.
    for (Statement* statement : {&append, &appendBatch, &upsert, &upsertBatch, &erase, &clearValues,
                                 &clearLog, &begin, &commit, &rollback}) {
      sqlite3_finalize(statement->stmt);
      statement->stmt = nullptr;
    }
    sqlite3_close(conn);
  }

  // Open's database step: opens (or creates) the file at path and loads its values into
  // values, cleared first. A file that is not ours comes back Bad with nothing written to it;
  // the connection is closed whenever the file cannot be used.
  static Attempt Open(const std::filesystem::path& path, Values& values, Log* log) {
    auto db = std::make_unique<Db>();
    if (std::optional<Inspection> problem = db->Connect(path)) {
      return {nullptr, problem->state, std::move(problem->reason)};
    }
    Inspection found = db->ReadInto(values, path, log);
    if (found.state == FileState::Bad || found.state == FileState::Error) {
      return {nullptr, found.state, std::move(found.reason)};
    }
    if (std::optional<Inspection> problem = db->SetUp(found, path, log)) {
      return {nullptr, problem->state, std::move(problem->reason)};
    }
    return {std::move(db), found.state, std::move(found.reason)};
  }

  // Reads a database held in memory (image: the main file with its log applied) into values,
  // writing nothing anywhere: how a save that cannot be written is read.
  static Inspection Read(std::string image, Values& values, const std::filesystem::path& path,
                         Log* log) {
    Db db;
    db.image = std::move(image);
    // SQLite refuses a WAL-mode image in memory; the log is already applied.
    db.image[kHeaderJournalOffset] = 1;
    db.image[kHeaderJournalOffset + 1] = 1;
    int rc = sqlite3_open_v2(":memory:", &db.conn,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
      db.Harden();
      auto* data = reinterpret_cast<unsigned char*>(db.image.data());
      rc = sqlite3_deserialize(db.conn, "main", data, static_cast<sqlite3_int64>(db.image.size()),
                               static_cast<sqlite3_int64>(db.image.size()),
                               SQLITE_DESERIALIZE_READONLY);
    }
    if (rc != SQLITE_OK) {
      return db.Failure(rc, "reading the save");
    }
    return db.ReadInto(values, path, log);
  }

  // Open's read-only way, for a folder or file that cannot be written: the main file with the
  // log's kept frames applied, read in memory, so nothing is written anywhere (SQLite itself
  // cannot open a WAL database there). Bad says the save is not a readable store.
  static Inspection ReadSave(const std::filesystem::path& dbPath, std::string_view wal,
                             const WalScan& scan, Values& values, Log* log) {
    std::string image;
    std::string error;
    int errorNumber = 0;
    if (KindAt(dbPath, errorNumber) == EntryKind::Regular &&
        !ReadRegularFile(dbPath, image, error)) {
      return {FileState::Error, error, 0};
    }
    if (!image.empty() && !ApplyWal(image, wal, scan)) {
      return {FileState::Bad, "its write-ahead log belongs to another database", 0};
    }
    if (image.empty()) {
      return {FileState::Empty, {}, 0};
    }
    if (image.size() <= kHeaderJournalOffset + 1) {
      return {FileState::Bad, "too short to be a database", 0};
    }
    return Read(std::move(image), values, dbPath, log);
  }

  // Inspects the connected database and, when it is ours, loads it into values (cleared
  // first); the inspection.
  Inspection ReadInto(Values& values, const std::filesystem::path& path, Log* log) {
    Inspection found = Inspect();
    if (found.state == FileState::Bad || found.state == FileState::Error) {
      return found;
    }
    values.clear();
    std::vector<std::string> skipped;
    if (found.state == FileState::Ours) {
      if (int rc = Load(values, skipped, found.version); rc != SQLITE_OK) {
        return Failure(rc, "reading the values");
      }
    }
    if (!skipped.empty() && log != nullptr) {
      log->Warning(std::string(kLogPrefix) + std::to_string(skipped.size()) +
                   " malformed entries ignored in " + path.string());
    }
    return found;
  }

  // A failed call: Bad when its code says the file is unsound, else Error.
  Inspection Failure(int rc, std::string_view what) const {
    return {IsBadFile(rc) ? FileState::Bad : FileState::Error,
            std::string(what) + ": " + ErrorText(conn, rc)};
  }

  // No SQL stored in a file runs with more rights than plain statements, and the schema
  // cannot be edited through the connection.
  void Harden() const {
    sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(conn, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  }

  // Opens the connection, holding the file for itself; the problem, if any.
  std::optional<Inspection> Connect(const std::filesystem::path& path) {
    int rc = sqlite3_open_v2(path.c_str(), &conn,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                                 SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      return Failure(rc, "opening");
    }
    if (sqlite3_db_readonly(conn, "main") == 1) {
      return Inspection{FileState::Error, "it opened read-only"};
    }
    Harden();
    // Exclusive before the first read, so that WAL keeps its index in memory (no -shm).
    if (rc = Exec("PRAGMA locking_mode=EXCLUSIVE"); rc != SQLITE_OK) {
      return Failure(rc, "locking");
    }
    // Until the file is known to be ours, closing must not checkpoint a leftover WAL into it
    // (and then delete that WAL).
    sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::nullopt;
  }

  // Makes a file known to be ours (or empty) ready for commits: checkpoints on close again,
  // the journal, a new store's tables or an older format's brought forward, the statements.
  // The problem, if any.
  std::optional<Inspection> SetUp(const Inspection& found, const std::filesystem::path& path,
                                  Log* log) {
    sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (int rc = Configure(); rc != SQLITE_OK) {
      return Failure(rc, "setting up the journal");
    }
    if (found.state == FileState::Empty) {
      if (int rc = CreateSchema(); rc != SQLITE_OK) {
        return Failure(rc, "creating the tables");
      }
    } else if (found.version == kFirstFormatVersion) {
      if (int rc = Migrate(); rc != SQLITE_OK) {
        return Failure(rc, "adding the change log");
      }
      if (log != nullptr) {
        log->Info(std::string(kLogPrefix) + path.string() + " brought from format " +
                  std::to_string(kFirstFormatVersion) + " to " + std::to_string(kFormatVersion));
      }
    }
    if (int rc = Prepare(); rc != SQLITE_OK) {
      return Failure(rc, "preparing statements");
    }
    return std::nullopt;
  }

  // Runs a statement that yields no rows we need; resets it for the next use.
  int Run(sqlite3_stmt* stmt) const {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
  }

  int Exec(const char* sql) const { return sqlite3_exec(conn, sql, nullptr, nullptr, nullptr); }

  // Runs sql inside one transaction, rolled back when any of it fails.
  int ExecTransaction(const std::string& sql) const {
    int rc = Exec(("BEGIN;" + sql + ";COMMIT").c_str());
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(conn)) {
      Exec("ROLLBACK");
    }
    return rc;
  }

  // The first column of a one-row query, as an integer.
  int QueryInt(const char* sql, std::int64_t& out) const {
    Statement query;
    int rc = sqlite3_prepare_v2(conn, sql, -1, &query.stmt, nullptr);
    if (rc != SQLITE_OK) {
      return rc;
    }
    rc = sqlite3_step(query.stmt);
    if (rc != SQLITE_ROW) {
      return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    }
    out = sqlite3_column_int64(query.stmt, 0);
    return SQLITE_OK;
  }

  // Every row of a query, its columns as text.
  int QueryRows(const char* sql, std::vector<std::vector<std::string>>& out) const {
    Statement query;
    int rc = sqlite3_prepare_v2(conn, sql, -1, &query.stmt, nullptr);
    if (rc != SQLITE_OK) {
      return rc;
    }
    while ((rc = sqlite3_step(query.stmt)) == SQLITE_ROW) {
      std::vector<std::string>& row = out.emplace_back();
      for (int column = 0; column < sqlite3_column_count(query.stmt); ++column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, column));
        row.emplace_back(text != nullptr ? text : "");
      }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Compares what sqlite_schema holds with a format's tables; what differs first, if anything.
  template <std::size_t N>
  static std::optional<std::string> SchemaDifference(
      const std::vector<std::vector<std::string>>& objects,
      const std::array<SchemaEntry, N>& expected) {
    for (std::size_t i = 0; i < std::max(objects.size(), N); ++i) {
      if (i >= objects.size()) {
        return "no table " + std::string(expected[i].name);
      }
      const std::vector<std::string>& object = objects[i];
      const std::string named = object[0] + " " + object[1];
      if (i >= N || object[1] != expected[i].name) {
        return "a " + named + " that is not the store's";
      }
      if (object[0] != expected[i].type || object[2] != expected[i].name ||
          object[3] != expected[i].sql) {
        return "a " + named + " defined otherwise than the store's";
      }
    }
    return std::nullopt;
  }

  // Decides whether the file is our store, before anything is written to it: our id, a format
  // we know, exactly our tables, and every page and key in order.
  Inspection Inspect() const {
    std::vector<std::vector<std::string>> objects;
    if (int rc =
            QueryRows("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name", objects);
        rc != SQLITE_OK) {
      return Failure(rc, "reading the schema");
    }
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    if (int rc = QueryInt("PRAGMA application_id", applicationId); rc != SQLITE_OK) {
      return Failure(rc, "reading the application id");
    }
    if (int rc = QueryInt("PRAGMA user_version", version); rc != SQLITE_OK) {
      return Failure(rc, "reading the format version");
    }
    if (objects.empty() && applicationId == 0 && version == 0) {
      return {FileState::Empty, {}, 0};
    }
    if (applicationId != kApplicationId) {
      return {FileState::Bad,
              "another program's database (application id " + std::to_string(applicationId) + ")",
              version};
    }
    std::optional<std::string> difference;
    if (version == kFirstFormatVersion) {
      difference = SchemaDifference(objects, kFirstFormatSchema);
    } else if (version == kFormatVersion) {
      difference = SchemaDifference(objects, kSchema);
    } else {
      return {FileState::Bad,
              "format version " + std::to_string(version) + ", expected " +
                  std::to_string(kFirstFormatVersion) + " or " + std::to_string(kFormatVersion),
              version};
    }
    if (difference) {
      return {FileState::Bad, "its tables are not the store's: " + *difference, version};
    }
    // The whole check, not the quick one: only it finds keys out of order, which a lookup
    // would miss while a scan still reads them.
    std::vector<std::vector<std::string>> problems;
    if (int rc = QueryRows("PRAGMA integrity_check", problems); rc != SQLITE_OK) {
      return Failure(rc, "checking the file");
    }
    if (problems.size() != 1 || problems.front().front() != "ok") {
      return {
          FileState::Bad,
          "damaged: " + (problems.empty() ? std::string("no check result") : problems[0].front()),
          version};
    }
    return {FileState::Ours, {}, version};
  }

  // Reads every value, then the change log over them in order; a row that breaks the layout
  // is skipped and named in skipped.
  int Load(Values& values, std::vector<std::string>& skipped, std::int64_t version) {
    logged.clear();
    Statement query;
    int rc = sqlite3_prepare_v2(conn, "SELECT key, type, value FROM kv", -1, &query.stmt, nullptr);
    if (rc != SQLITE_OK) {
      return rc;
    }
    while ((rc = sqlite3_step(query.stmt)) == SQLITE_ROW) {
      std::string key = KeyAt(query.stmt, 0);
      if (std::optional<Value> value = Decode(query.stmt, 1)) {
        values.insert_or_assign(std::move(key), std::move(*value));
      } else {
        skipped.push_back(std::move(key));
      }
    }
    if (rc != SQLITE_DONE || version < kFormatVersion) {
      return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    Statement log;
    rc = sqlite3_prepare_v2(conn, "SELECT key, type, value FROM changes ORDER BY seq", -1,
                            &log.stmt, nullptr);
    if (rc != SQLITE_OK) {
      return rc;
    }
    logRows = 0;
    while ((rc = sqlite3_step(log.stmt)) == SQLITE_ROW) {
      ++logRows;
      std::string key = KeyAt(log.stmt, 0);
      logged.insert(key);
      if (sqlite3_column_int(log.stmt, 1) == static_cast<int>(StoredType::Deleted)) {
        values.erase(key);
      } else if (std::optional<Value> value = Decode(log.stmt, 1)) {
        values.insert_or_assign(std::move(key), std::move(*value));
      } else {
        skipped.push_back(std::move(key));
      }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // WAL journal, and no fsync per commit: a killed process loses nothing committed, and the
  // timed checkpoint bounds what a power cut can.
  int Configure() const {
    std::vector<std::vector<std::string>> mode;
    int rc = QueryRows("PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) {
      return rc;
    }
    if (mode.size() != 1 || mode.front().front() != "wal") {
      return SQLITE_CANTOPEN;
    }
    return Exec("PRAGMA synchronous=NORMAL");
  }

  int CreateSchema() const {
    return ExecTransaction(std::string(kCreateValuesSql) + ";" + kCreateLogSql +
                           ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                           ";PRAGMA user_version=" + std::to_string(kFormatVersion));
  }

  // Format 1 to 2: the values stay where they are; the log table joins them.
  int Migrate() const {
    return ExecTransaction(std::string(kCreateLogSql) +
                           ";PRAGMA user_version=" + std::to_string(kFormatVersion));
  }

  int Prepare() {
    std::string rows = " VALUES(?, ?, ?)";
    for (std::size_t i = 1; i < kBatchRows; ++i) {
      rows += ", (?, ?, ?)";
    }
    const std::string appendBatchSql = "INSERT INTO changes(key, type, value)" + rows;
    const std::string upsertSql =
        std::string("INSERT INTO kv(key, type, value) VALUES(?, ?, ?)") + kUpsertConflict;
    const std::string upsertBatchSql = "INSERT INTO kv(key, type, value)" + rows + kUpsertConflict;
    const std::pair<Statement*, const char*> statements[] = {
        {&append, "INSERT INTO changes(key, type, value) VALUES(?, ?, ?)"},
        {&appendBatch, appendBatchSql.c_str()},
        {&upsert, upsertSql.c_str()},
        {&upsertBatch, upsertBatchSql.c_str()},
        {&erase, "DELETE FROM kv WHERE key = ?1"},
        {&clearValues, "DELETE FROM kv"},
        {&clearLog, "DELETE FROM changes"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
      int rc =
          sqlite3_prepare_v3(conn, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement->stmt, nullptr);
      if (rc != SQLITE_OK) {
        return rc;
      }
    }
    return SQLITE_OK;
  }

  // Binds one row's key, type and value from parameter first on.
  static void BindRow(sqlite3_stmt* stmt, int first, const Row& row) {
    sqlite3_bind_blob64(stmt, first, BlobData(row.key), row.key.size(), SQLITE_STATIC);
    if (row.value == nullptr) {
      sqlite3_bind_int(stmt, first + 1, static_cast<int>(StoredType::Deleted));
      sqlite3_bind_null(stmt, first + 2);
    } else if (const auto* number = std::get_if<std::int32_t>(row.value)) {
      sqlite3_bind_int(stmt, first + 1, static_cast<int>(StoredType::Int));
      sqlite3_bind_int64(stmt, first + 2, *number);
    } else if (const auto* real = std::get_if<float>(row.value)) {
      sqlite3_bind_int(stmt, first + 1, static_cast<int>(StoredType::Float));
      sqlite3_bind_int64(stmt, first + 2, std::bit_cast<std::uint32_t>(*real));
    } else {
      const auto& text = std::get<std::string>(*row.value);
      sqlite3_bind_int(stmt, first + 1, static_cast<int>(StoredType::Text));
      sqlite3_bind_blob64(stmt, first + 2, BlobData(text), text.size(), SQLITE_STATIC);
    }
  }

  // Runs rows, whose keys are all different, through a statement of one row and one of
  // kBatchRows rows, in as few runs as it can.
  int RunRows(const Statement& single, const Statement& batch, const Row* rows,
              std::size_t count) const {
    if (count == kBatchRows) {
      for (std::size_t i = 0; i < count; ++i) {
        BindRow(batch.stmt, static_cast<int>(3 * i + 1), rows[i]);
      }
      return Run(batch.stmt);
    }
    int rc = SQLITE_DONE;
    for (std::size_t i = 0; i < count && rc == SQLITE_DONE; ++i) {
      BindRow(single.stmt, 1, rows[i]);
      rc = Run(single.stmt);
    }
    return rc;
  }

  // Appends rows to the log.
  int AppendRows(const Row* rows, std::size_t count) const {
    return RunRows(append, appendBatch, rows, count);
  }

  // Writes rows, none of them a removal, into the value table.
  int UpsertRows(const Row* rows, std::size_t count) const {
    return RunRows(upsert, upsertBatch, rows, count);
  }

  int Erase(std::string_view key) const {
    sqlite3_bind_blob64(erase.stmt, 1, BlobData(key), key.size(), SQLITE_STATIC);
    return Run(erase.stmt);
  }

  // Ends a transaction: commits when every step went well (rc), else rolls back; the code.
  int Finish(int rc) const {
    if (rc == SQLITE_DONE) {
      rc = Run(commit.stmt);
    }
    if (rc != SQLITE_DONE && !sqlite3_get_autocommit(conn)) {
      Run(rollback.stmt);
    }
    return rc;
  }

  // Moves the log into the value table in one transaction: keys (each with rows in the log),
  // in order so that the touched pages cluster, get what values holds for them, which must be
  // what the file holds. The code.
  int Fold(const std::vector<std::string_view>& keys, const Values& values) {
    int rc = Run(begin.stmt);
    Row rows[kBatchRows];
    std::size_t rowCount = 0;
    for (auto key = keys.begin(); rc == SQLITE_DONE && key != keys.end(); ++key) {
      auto value = values.find(*key);
      if (value == values.end()) {
        rc = Erase(*key);
        continue;
      }
      rows[rowCount++] = {*key, &value->second};
      if (rowCount == kBatchRows) {
        rc = UpsertRows(rows, rowCount);
        rowCount = 0;
      }
    }
    if (rc == SQLITE_DONE && rowCount > 0) {
      rc = UpsertRows(rows, rowCount);
    }
    if (rc == SQLITE_DONE) {
      rc = Run(clearLog.stmt);
    }
    rc = Finish(rc);
    if (rc == SQLITE_DONE) {
      logRows = 0;
    }
    return rc;
  }
};

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
  if (db_ != nullptr) {
    if (HasPendingChanges() && WritePending(std::nullopt) == SQLITE_DONE) {
      NoteSuccess();
    }
    FoldIfDue(lastFoldTry_, true);
  }
  if (HasUnsavedChanges() && log_ != nullptr) {
    log_->Error(std::string(kLogPrefix) + "changes not saved at close" +
                (health_.reason.empty() ? "" : ": " + health_.reason));
  }
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

// Every step that fails ends Open on a store in memory.
SettingsStore::OpenResult SettingsStore::Open(const std::filesystem::path& folder, Log* log) {
  OpenResult result;
  const auto inMemory = [&result, log](Fallback fallback) {
    return InMemoryResult(std::move(result), fallback.status, std::move(fallback.message),
                          std::move(fallback.cause), log);
  };
  if (std::optional<Fallback> fallback = PrepareFolder(folder)) {
    return inMemory(std::move(*fallback));
  }
  // The lock comes first: nothing in the folder is touched while another instance owns it.
  FileLock lock;
  if (std::optional<Fallback> fallback = LockFolder(folder, lock)) {
    return inMemory(std::move(*fallback));
  }
  const std::filesystem::path dbPath = folder / kFileName;
  const bool canChange = CanChange(folder);
  if (std::optional<Fallback> fallback = ClearTheNames(dbPath, canChange, result, log)) {
    return inMemory(std::move(*fallback));
  }

  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->log_ = log;
  store->path_ = dbPath;
  const NamesFound entries = LookAt(dbPath);
  const std::vector<Leftover> leftovers = ReadLeftovers(dbPath, entries);
  const std::string_view wal = WalBytes(leftovers);
  const WalScan scan = ScanWal(wal);
  const bool fileWritable = entries.database == EntryKind::Missing || CanWrite(dbPath);

  std::optional<Inspection> knownBad;
  if (!canChange || !fileWritable) {
    Inspection read = Db::ReadSave(dbPath, wal, scan, store->values_, log);
    if (read.state == FileState::Ours || read.state == FileState::Empty) {
      result.status = OpenStatus::ReadOnly;
      result.message = dbPath.string() + " cannot be written (" +
                       (canChange ? "the file is read-only" : "its folder is read-only") + "): " +
                       (read.state == FileState::Ours ? "the save was read" : "there is no save") +
                       ", but progress will not be kept";
      if (scan.Damaged()) {
        result.message += "; its write-ahead log is damaged (" + scan.damage + ")";
      }
      if (log != nullptr) {
        log->Error(std::string(kLogPrefix) + result.message);
      }
      store->MarkNotKept(canChange ? "the save file cannot be written"
                                   : "the save folder cannot be written");
      store->lock_ = std::make_unique<FileLock>(std::move(lock));
      result.store = std::move(store);
      return result;
    }
    if (read.state == FileState::Error || !canChange) {
      return inMemory({OpenStatus::Failed,
                       "cannot use " + dbPath.string() + " (" + read.reason +
                           ") and cannot change its folder; settings will not be saved",
                       "the save cannot be read"});
    }
    // A bad file in a folder that can be changed is moved aside below, as anywhere else.
    knownBad = std::move(read);
  }

  // The damaged log's copy is taken from the bytes as they were before SQLite opened them.
  std::string databaseBytes;
  if (scan.Damaged()) {
    std::string error;
    if (entries.database == EntryKind::Regular && !ReadRegularFile(dbPath, databaseBytes, error) &&
        log != nullptr) {
      log->Warning(std::string(kLogPrefix) + error);
    }
  }
  Db::Attempt opened = knownBad ? Db::Attempt{nullptr, FileState::Bad, knownBad->reason}
                                : Db::Open(dbPath, store->values_, log);
  if (opened.state == FileState::Bad) {
    if (std::optional<Fallback> fallback =
            SetAside(dbPath, leftovers, opened.reason, result, log)) {
      return inMemory(std::move(*fallback));
    }
    opened = Db::Open(dbPath, store->values_, log);
  } else if (opened.db != nullptr) {
    if (result.status != OpenStatus::Recovered) {
      result.status = opened.state == FileState::Ours ? OpenStatus::Opened : OpenStatus::Created;
    }
    if (scan.Damaged()) {
      KeepDamagedLog(dbPath, databaseBytes, wal, scan, result, log);
    }
  }
  // Still unusable, even fresh after a move aside.
  if (opened.db == nullptr) {
    return inMemory(
        {OpenStatus::Failed,
         "cannot use " + dbPath.string() + " (" + opened.reason + "); settings will not be saved",
         "the save cannot be opened"});
  }
  store->lock_ = std::make_unique<FileLock>(std::move(lock));
  store->db_ = std::move(opened.db);
  // What a crash left in the log goes into the values before play starts.
  store->FoldIfDue(0.0, true);
  result.store = std::move(store);
  return result;
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const Value* value = Find(key);
  const auto* number = value != nullptr ? std::get_if<std::int32_t>(value) : nullptr;
  return number != nullptr ? *number : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* value = Find(key);
  const auto* number = value != nullptr ? std::get_if<float>(value) : nullptr;
  return number != nullptr ? *number : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* value = Find(key);
  const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  return text != nullptr ? *text : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.contains(key); }

const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() ? &it->second : nullptr;
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }

void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void SettingsStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    // Floats compare by bits: -0 differs from +0, and a NaN equals itself.
    const bool same = it->second.index() == value.index() &&
                      (std::holds_alternative<float>(value)
                           ? std::bit_cast<std::uint32_t>(std::get<float>(value)) ==
                                 std::bit_cast<std::uint32_t>(std::get<float>(it->second))
                           : it->second == value);
    if (same) {
      return;
    }
    it->second = std::move(value);
  }
  if (!pending_.contains(key)) {
    pending_.emplace(key);
  }
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    return;
  }
  values_.erase(it);
  if (!pending_.contains(key)) {
    pending_.emplace(key);
  }
}

void SettingsStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  clearPending_ = true;
}

std::vector<std::pair<std::string, SettingsStore::Value>> SettingsStore::Entries() const {
  std::vector<std::pair<std::string, Value>> entries(values_.begin(), values_.end());
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

std::string SettingsStore::SaveProblem() const {
  switch (health_.state) {
    case SaveHealth::State::Ok:
      return {};
    case SaveHealth::State::Failing:
      return std::string(heldBack_ ? "Progress is only partly saved: "
                                   : "Progress is not being saved: ") +
             health_.reason + "; the game keeps trying.";
    case SaveHealth::State::ReadOnly:
      break;
  }
  return "Progress will not be kept: " + health_.reason + ".";
}

bool SettingsStore::HasUnsavedChanges() const {
  if (db_ != nullptr) {
    return HasPendingChanges();
  }
  return health_.state == SaveHealth::State::ReadOnly && (dropped_ || HasPendingChanges());
}

void SettingsStore::SetGrowthLimit(std::optional<std::uint64_t> bytes) {
  if (db_ == nullptr) {
    return;
  }
  std::uint64_t pages = kMaxPageCount;
  std::int64_t count = 0;
  std::int64_t pageSize = 0;
  if (bytes && db_->QueryInt("PRAGMA page_count", count) == SQLITE_OK &&
      db_->QueryInt("PRAGMA page_size", pageSize) == SQLITE_OK && pageSize > 0) {
    pages =
        std::min<std::uint64_t>(kMaxPageCount, static_cast<std::uint64_t>(count) +
                                                   *bytes / static_cast<std::uint64_t>(pageSize));
  }
  db_->Exec(("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}

bool SettingsStore::CommitFrame(double realTime) { return Commit(realTime, Try::Scheduled); }

bool SettingsStore::CommitNow(double realTime) { return Commit(realTime, Try::Now); }

// While saving fails, a whole try is made at most once per retryInterval (or at once when
// asked); between tries only a commit that holds back one value goes every frame.
//
// Holding back: a transaction is all or nothing, so one value that can never fit (a huge text
// on a nearly full disk) would stop every other key for the rest of the session. After
// kHoldBackAfterFailures failed tries, the largest pending text of at least kHoldBackMinBytes
// is left out and the rest committed. Frames stay whole for every other key; only that key may
// lag behind the frame the file holds. The threshold keeps this to large texts, which in this
// save are caches and lists, never the counters and flags that must change together (a price
// and a balance, a level and its stars); a commit made only of those is never split.
bool SettingsStore::Commit(double realTime, Try attempt) {
  if (db_ == nullptr) {
    dropped_ = dropped_ || (health_.state != SaveHealth::State::Ok && HasPendingChanges());
    pending_.clear();
    clearPending_ = false;
    return true;
  }
  // Real time starting over (a new engine on the same store) restarts the schedule.
  lastTry_ = std::min(lastTry_, realTime);
  if (HasPendingChanges()) {
    const bool due =
        attempt == Try::Now || failuresInARow_ == 0 || realTime - lastTry_ >= retryInterval;
    if (due) {
      lastTry_ = realTime;
      TryEverything();
    } else if (heldBack_ && HasPendingBesides(*heldBack_) && !SaveAround(*heldBack_)) {
      heldBack_.reset();
    }
  }
  FoldIfDue(realTime, false);
  CheckpointIfDue(realTime);
  return !HasPendingChanges();
}

void SettingsStore::TryEverything() {
  const int rc = WritePending(std::nullopt);
  if (rc == SQLITE_DONE) {
    NoteSuccess();
    return;
  }
  ++failuresInARow_;
  NoteFailure(rc);
  if (heldBack_ && !HasPendingBesides(*heldBack_)) {
    return;  // everything else is saved already
  }
  std::optional<std::string> candidate =
      failuresInARow_ >= kHoldBackAfterFailures ? LargestPendingText() : std::nullopt;
  if (!candidate || !SaveAround(*candidate)) {
    heldBack_.reset();
    return;
  }
  if (heldBack_ != candidate && log_ != nullptr) {
    log_->Warning(std::string(kLogPrefix) + "holding back the value of " +
                  std::to_string(std::get<std::string>(values_.at(*candidate)).size()) +
                  " bytes under one key, which does not fit; every other change is saved");
  }
  heldBack_ = std::move(candidate);
}

bool SettingsStore::SaveAround(std::string_view key) {
  if (WritePending(key) != SQLITE_DONE) {
    return false;
  }
  NoteSuccess();
  return true;
}

bool SettingsStore::HasPendingBesides(std::string_view key) const {
  return clearPending_ || pending_.size() > 1 || !pending_.contains(key);
}

int SettingsStore::WritePending(std::optional<std::string_view> heldBack) {
  Db& db = *db_;
  int rc = db.Run(db.begin.stmt);
  if (rc == SQLITE_DONE && clearPending_) {
    rc = db.Run(db.clearValues.stmt);
    if (rc == SQLITE_DONE) {
      rc = db.Run(db.clearLog.stmt);
    }
  }
  Db::Row rows[Db::kBatchRows];
  std::size_t rowCount = 0;
  std::int64_t written = 0;
  for (auto key = pending_.begin(); rc == SQLITE_DONE && key != pending_.end(); ++key) {
    if (heldBack && *key == *heldBack) {
      continue;
    }
    auto value = values_.find(*key);
    rows[rowCount++] = {*key, value == values_.end() ? nullptr : &value->second};
    ++written;
    if (rowCount == Db::kBatchRows) {
      rc = db.AppendRows(rows, rowCount);
      rowCount = 0;
    }
  }
  if (rc == SQLITE_DONE && rowCount > 0) {
    rc = db.AppendRows(rows, rowCount);
  }
  rc = db.Finish(rc);
  if (rc != SQLITE_DONE) {
    return rc;
  }
  if (clearPending_) {
    db.logRows = 0;
    db.logged.clear();
  }
  db.logRows += written;
  for (const std::string& key : pending_) {
    if (!heldBack || key != *heldBack) {
      db.logged.insert(key);
    }
  }
  clearPending_ = false;
  if (heldBack) {
    std::erase_if(pending_, [&heldBack](const std::string& key) { return key != *heldBack; });
  } else {
    pending_.clear();
  }
  checkpointDue_ = true;
  return rc;
}

std::optional<std::string> SettingsStore::LargestPendingText() const {
  const std::string* largest = nullptr;
  std::size_t largestSize = 0;
  for (const std::string& key : pending_) {
    auto value = values_.find(key);
    const auto* text = value != values_.end() ? std::get_if<std::string>(&value->second) : nullptr;
    if (text != nullptr && text->size() >= kHoldBackMinBytes &&
        (text->size() > largestSize || (text->size() == largestSize && key < *largest))) {
      largest = &key;
      largestSize = text->size();
    }
  }
  // Holding back the only change would save nothing more.
  if (largest == nullptr || (pending_.size() == 1 && !clearPending_)) {
    return std::nullopt;
  }
  return *largest;
}

void SettingsStore::NoteFailure(int rc) {
  const bool first = health_.state != SaveHealth::State::Failing;
  health_ = {SaveHealth::State::Failing, sqlite3_errstr(rc)};
  if (first && log_ != nullptr) {
    log_->Error(std::string(kLogPrefix) + "commit to " + path_.string() +
                " failed: " + ErrorText(db_->conn, rc) + "; " + std::to_string(pending_.size()) +
                " changes kept in memory and retried");
  }
}

void SettingsStore::NoteSuccess() {
  if (HasPendingChanges()) {
    return;
  }
  if (health_.state == SaveHealth::State::Failing && log_ != nullptr) {
    log_->Info(std::string(kLogPrefix) + "saving to " + path_.string() +
               " works again; every change is saved");
  }
  health_ = {};
  failuresInARow_ = 0;
  heldBack_.reset();
}

// Only when nothing is pending does memory hold exactly what the file holds.
void SettingsStore::FoldIfDue(double realTime, bool always) {
  if (db_ == nullptr || db_->logRows == 0 || (!always && db_->logRows < kFoldRows) ||
      HasPendingChanges()) {
    return;
  }
  lastFoldTry_ = std::min(lastFoldTry_, realTime);
  if (foldFailing_ && !always && realTime - lastFoldTry_ < retryInterval) {
    return;
  }
  lastFoldTry_ = realTime;
  std::vector<std::string_view> keys(db_->logged.begin(), db_->logged.end());
  std::sort(keys.begin(), keys.end());
  const int rc = db_->Fold(keys, values_);
  if (rc == SQLITE_DONE) {
    db_->logged.clear();
    foldFailing_ = false;
    checkpointDue_ = true;
    return;
  }
  // The changes are safe in the log; they are folded at a later try.
  if (!foldFailing_ && log_ != nullptr) {
    log_->Warning(std::string(kLogPrefix) + "folding the change log of " + path_.string() +
                  " failed: " + ErrorText(db_->conn, rc) + "; it is kept and tried again");
  }
  foldFailing_ = true;
}

void SettingsStore::CheckpointIfDue(double realTime) {
  // Real time starting over (a new engine on the same store) restarts the interval.
  lastCheckpoint_ = std::min(lastCheckpoint_, realTime);
  if (!checkpointDue_ || realTime - lastCheckpoint_ < checkpointInterval) {
    return;
  }
  lastCheckpoint_ = realTime;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_->conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    checkpointDue_ = false;
    checkpointFailing_ = false;
    return;
  }
  if (!checkpointFailing_ && log_ != nullptr) {
    log_->Warning(std::string(kLogPrefix) + "checkpoint of " + path_.string() +
                  " failed: " + ErrorText(db_->conn, rc));
  }
  checkpointFailing_ = true;
}

void SettingsStore::MarkNotKept(std::string reason) {
  health_ = {SaveHealth::State::ReadOnly, std::move(reason)};
}

}  // namespace platform
