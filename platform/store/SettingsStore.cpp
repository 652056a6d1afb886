#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/base/Log.h"
#include "platform/store/FileLock.h"

namespace platform {

namespace {

// Marks a database as ours ("SNPR") and the layout of its one table.
constexpr std::int32_t kApplicationId = 0x534E5052;
constexpr std::int32_t kFormatVersion = 1;
constexpr std::string_view kLogPrefix = "settings store: ";
constexpr std::array<std::string_view, 3> kColumns = {"key", "type", "value"};
constexpr std::array<std::string_view, 3> kLeftoverSuffixes = {"-wal", "-shm", "-journal"};
constexpr int kMaxAsideAttempts = 100;

// Stored type tags; floats are kept as their 32 bits in an integer so that every bit pattern
// (negative zero, NaN payloads) survives, texts as blobs so that any byte does.
enum class StoredType : int { Int = 0, Float = 1, Text = 2 };

constexpr const char* kCreateSql =
    "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN 0 AND 2), value NOT NULL) WITHOUT ROWID";

constexpr const char* kUpsertConflict =
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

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

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += std::string(suffix);
  return result;
}

// The journal files found beside the database before SQLite saw them. SQLite deletes a WAL it
// cannot use when it opens the database, so a bad file's leftovers are kept here to be moved
// aside with it.
struct Leftover {
  std::string_view suffix;
  std::string bytes;
};

std::vector<Leftover> ReadLeftovers(const std::filesystem::path& dbPath) {
  std::vector<Leftover> leftovers;
  for (std::string_view suffix : kLeftoverSuffixes) {
    std::ifstream in(WithSuffix(dbPath, suffix), std::ios::binary);
    if (in) {
      leftovers.push_back(
          {suffix, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
  }
  return leftovers;
}

// Moves a bad database and its journal leftovers to a free time-stamped name beside it. A
// leftover WAL must not stay behind: it could be replayed into the fresh database.
bool MoveAside(const std::filesystem::path& dbPath, const std::vector<Leftover>& leftovers,
               std::filesystem::path& aside, std::string& error) {
  const std::filesystem::path folder = dbPath.parent_path();
  const std::string stem = std::string(SettingsStore::kBadFilePrefix) + UtcStamp();
  std::error_code ec;
  auto present = [&ec](const std::filesystem::path& path) {
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  };
  aside.clear();
  for (int attempt = 0; attempt < kMaxAsideAttempts && aside.empty(); ++attempt) {
    std::filesystem::path candidate =
        folder / (attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
    bool taken = present(candidate);
    for (std::string_view suffix : kLeftoverSuffixes) {
      taken = taken || present(WithSuffix(candidate, suffix));
    }
    if (!taken) {
      aside = std::move(candidate);
    }
  }
  if (aside.empty()) {
    error = "no free name to move it aside";
    return false;
  }
  std::filesystem::rename(dbPath, aside, ec);
  if (ec) {
    error = "cannot move it to " + aside.string() + ": " + ec.message();
    return false;
  }
  for (std::string_view suffix : kLeftoverSuffixes) {
    const std::filesystem::path leftover = WithSuffix(dbPath, suffix);
    const auto kept = std::find_if(leftovers.begin(), leftovers.end(),
                                   [suffix](const Leftover& l) { return l.suffix == suffix; });
    const std::filesystem::path target = WithSuffix(aside, suffix);
    if (kept != leftovers.end()) {
      std::ofstream out(target, std::ios::binary | std::ios::trunc);
      out.write(kept->bytes.data(), static_cast<std::streamsize>(kept->bytes.size()));
      out.close();
      if (!out) {
        error = "cannot write " + target.string();
        return false;
      }
    }
    // What is still there now is either the original or an empty journal SQLite made while
    // reading; neither may stay.
    if (present(leftover)) {
      std::filesystem::remove(leftover, ec);
      if (ec) {
        error = "cannot remove " + leftover.string() + ": " + ec.message();
        return false;
      }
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
};

// Why Open falls back to a store in memory.
struct Fallback {
  SettingsStore::OpenStatus status = SettingsStore::OpenStatus::Failed;
  std::string message;
};

// Ends Open on a store in memory, logged as an error; result keeps where a bad file went.
SettingsStore::OpenResult InMemoryResult(SettingsStore::OpenResult result, Fallback fallback,
                                         Log* log) {
  if (log != nullptr) {
    log->Error(std::string(kLogPrefix) + fallback.message);
  }
  result.status = fallback.status;
  result.message = std::move(fallback.message);
  result.store = SettingsStore::InMemory();
  result.store->SetLog(log);
  return result;
}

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
                      "; settings will not be saved"};
}

// Open's second step: takes the folder's lock file into lock, or says why it cannot.
std::optional<Fallback> LockFolder(const std::filesystem::path& folder, FileLock& lock) {
  const std::filesystem::path lockPath = folder / SettingsStore::kLockFileName;
  lock = FileLock::Take(lockPath);
  if (lock.IsHeld()) {
    return std::nullopt;
  }
  if (lock.GetFailure() == FileLock::Failure::InUse) {
    return Fallback{
        SettingsStore::OpenStatus::Locked,
        "the game is already running: " + folder.string() + " is in use by another instance"};
  }
  const char* failed =
      lock.GetFailure() == FileLock::Failure::CannotOpen ? "cannot open " : "cannot lock ";
  return Fallback{SettingsStore::OpenStatus::Failed, failed + lockPath.string() + ": " +
                                                         std::strerror(lock.ErrorNumber()) +
                                                         "; settings will not be saved"};
}

// Open's recovery: moves a file that is not a readable store aside, with its leftovers, so a
// fresh store can be made in its place; result says so. Says why not when it cannot.
std::optional<Fallback> SetAside(const std::filesystem::path& dbPath,
                                 const std::vector<Leftover>& leftovers, const std::string& reason,
                                 SettingsStore::OpenResult& result, Log* log) {
  std::string moveError;
  if (!MoveAside(dbPath, leftovers, result.movedAsidePath, moveError)) {
    return Fallback{SettingsStore::OpenStatus::Failed,
                    dbPath.string() + " is not a readable store (" + reason + ") and " + moveError +
                        "; settings will not be saved"};
  }
  result.status = SettingsStore::OpenStatus::Recovered;
  result.message = dbPath.string() + " was not a readable store (" + reason + "); moved aside to " +
                   result.movedAsidePath.string() + " and started fresh";
  if (log != nullptr) {
    log->Warning(std::string(kLogPrefix) + result.message);
  }
  return std::nullopt;
}

}  // namespace

struct SettingsStore::Db {
  // Rows per multi-row upsert: one statement run per batch instead of per key.
  static constexpr std::size_t kBatchRows = 16;
  struct Row {
    std::string_view key;
    const Value* value;
  };

  using Values = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  // One try at opening the database file.
  struct Attempt {
    std::unique_ptr<Db> db;  // empty unless the file can be used
    FileState state = FileState::Error;
    std::string reason;  // why not, for Bad and Error
  };

  sqlite3* conn = nullptr;
  FileLock lock;  // the folder's; a member, so it goes after the connection has closed
  Statement upsert;
  Statement upsertBatch;
  Statement erase;
  Statement eraseAll;
  Statement begin;
  Statement commit;
  Statement rollback;

  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db() {
    // Statements before the connection, the connection (its last checkpoint) before the lock.
    for (Statement* statement :
         {&upsert, &upsertBatch, &erase, &eraseAll, &begin, &commit, &rollback}) {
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
    const auto refuse = [](Inspection problem) {
      return Attempt{nullptr, problem.state, std::move(problem.reason)};
    };
    if (std::optional<Inspection> problem = db->Connect(path)) {
      return refuse(std::move(*problem));
    }
    Inspection found = db->Inspect();
    if (found.state == FileState::Bad || found.state == FileState::Error) {
      return refuse(std::move(found));
    }
    values.clear();
    std::vector<std::string> skipped;
    if (found.state == FileState::Ours) {
      if (int rc = db->Load(values, skipped); rc != SQLITE_OK) {
        return refuse(db->Failure(rc, "reading the values"));
      }
    }
    if (std::optional<Inspection> problem = db->SetUp(found.state)) {
      return refuse(std::move(*problem));
    }
    if (!skipped.empty() && log != nullptr) {
      log->Warning(std::string(kLogPrefix) + std::to_string(skipped.size()) +
                   " malformed entries ignored in " + path.string());
    }
    return Attempt{std::move(db), found.state, std::move(found.reason)};
  }

  // A failed call: Bad when its code says the file is unsound, else Error.
  Inspection Failure(int rc, std::string_view what) const {
    return {IsBadFile(rc) ? FileState::Bad : FileState::Error,
            std::string(what) + ": " + ErrorText(conn, rc)};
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
  // the journal, a new store's table, the statements. The problem, if any.
  std::optional<Inspection> SetUp(FileState state) {
    sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (int rc = Configure(); rc != SQLITE_OK) {
      return Failure(rc, "setting up the journal");
    }
    if (state == FileState::Empty) {
      if (int rc = CreateSchema(); rc != SQLITE_OK) {
        return Failure(rc, "creating the tables");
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

  // The first column of every row of a query, as text.
  int QueryTexts(const char* sql, std::vector<std::string>& out) const {
    Statement query;
    int rc = sqlite3_prepare_v2(conn, sql, -1, &query.stmt, nullptr);
    if (rc != SQLITE_OK) {
      return rc;
    }
    while ((rc = sqlite3_step(query.stmt)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 0));
      out.emplace_back(text != nullptr ? text : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Decides whether the file is our store, before anything is written to it.
  Inspection Inspect() const {
    std::int64_t objects = 0;
    if (int rc = QueryInt("SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK) {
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
    if (objects == 0 && applicationId == 0 && version == 0) {
      return {FileState::Empty, {}};
    }
    if (applicationId != kApplicationId) {
      return {FileState::Bad,
              "another program's database (application id " + std::to_string(applicationId) + ")"};
    }
    if (version != kFormatVersion) {
      return {FileState::Bad, "format version " + std::to_string(version) + ", expected " +
                                  std::to_string(kFormatVersion)};
    }
    std::vector<std::string> columns;
    if (int rc = QueryTexts("SELECT name FROM pragma_table_info('kv')", columns); rc != SQLITE_OK) {
      return Failure(rc, "reading the table layout");
    }
    if (!std::equal(columns.begin(), columns.end(), kColumns.begin(), kColumns.end())) {
      return {FileState::Bad, "the value table is missing or has other columns"};
    }
    std::vector<std::string> problems;
    if (int rc = QueryTexts("PRAGMA quick_check", problems); rc != SQLITE_OK) {
      return Failure(rc, "checking the file");
    }
    if (problems.size() != 1 || problems.front() != "ok") {
      return {FileState::Bad,
              "damaged: " + (problems.empty() ? std::string("no check result") : problems[0])};
    }
    return {FileState::Ours, {}};
  }

  // Reads every row; a row that breaks the layout is skipped and named in skipped.
  int Load(Values& values, std::vector<std::string>& skipped) const {
    Statement query;
    int rc = sqlite3_prepare_v2(conn, "SELECT key, type, value FROM kv", -1, &query.stmt, nullptr);
    if (rc != SQLITE_OK) {
      return rc;
    }
    while ((rc = sqlite3_step(query.stmt)) == SQLITE_ROW) {
      sqlite3_stmt* row = query.stmt;
      const auto* keyData = static_cast<const char*>(sqlite3_column_blob(row, 0));
      std::string key(keyData != nullptr ? keyData : "",
                      static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
      const int type = sqlite3_column_int(row, 1);
      const int columnType = sqlite3_column_type(row, 2);
      const std::int64_t number = sqlite3_column_int64(row, 2);
      if (type == static_cast<int>(StoredType::Int) && columnType == SQLITE_INTEGER &&
          number >= std::numeric_limits<std::int32_t>::min() &&
          number <= std::numeric_limits<std::int32_t>::max()) {
        values.insert_or_assign(std::move(key), static_cast<std::int32_t>(number));
      } else if (type == static_cast<int>(StoredType::Float) && columnType == SQLITE_INTEGER &&
                 number >= 0 && number <= std::numeric_limits<std::uint32_t>::max()) {
        values.insert_or_assign(std::move(key),
                                std::bit_cast<float>(static_cast<std::uint32_t>(number)));
      } else if (type == static_cast<int>(StoredType::Text) &&
                 (columnType == SQLITE_BLOB || columnType == SQLITE_TEXT)) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(row, 2));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, 2));
        values.insert_or_assign(std::move(key), std::string(data != nullptr ? data : "", size));
      } else {
        skipped.push_back(std::move(key));
      }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // WAL journal, and no fsync per commit: the timed checkpoint makes commits durable.
  int Configure() const {
    std::vector<std::string> mode;
    int rc = QueryTexts("PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) {
      return rc;
    }
    if (mode.size() != 1 || mode.front() != "wal") {
      return SQLITE_CANTOPEN;
    }
    return Exec("PRAGMA synchronous=NORMAL");
  }

  int CreateSchema() const {
    const std::string sql = std::string("BEGIN;") + kCreateSql +
                            ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                            ";PRAGMA user_version=" + std::to_string(kFormatVersion) + ";COMMIT";
    int rc = Exec(sql.c_str());
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(conn)) {
      Exec("ROLLBACK");
    }
    return rc;
  }

  int Prepare() {
    std::string batch = "INSERT INTO kv(key, type, value) VALUES(?, ?, ?)";
    for (std::size_t i = 1; i < kBatchRows; ++i) batch += ", (?, ?, ?)";
    batch += kUpsertConflict;
    const std::string single =
        std::string("INSERT INTO kv(key, type, value) VALUES(?, ?, ?)") + kUpsertConflict;
    const std::pair<Statement*, const char*> statements[] = {
        {&upsert, single.c_str()},
        {&upsertBatch, batch.c_str()},
        {&erase, "DELETE FROM kv WHERE key = ?1"},
        {&eraseAll, "DELETE FROM kv"},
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
  static void BindRow(sqlite3_stmt* stmt, int first, std::string_view key, const Value& value) {
    sqlite3_bind_blob64(stmt, first, BlobData(key), key.size(), SQLITE_STATIC);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int(stmt, first + 1, static_cast<int>(StoredType::Int));
      sqlite3_bind_int64(stmt, first + 2, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
      sqlite3_bind_int(stmt, first + 1, static_cast<int>(StoredType::Float));
      sqlite3_bind_int64(stmt, first + 2, std::bit_cast<std::uint32_t>(*real));
    } else {
      const auto& text = std::get<std::string>(value);
      sqlite3_bind_int(stmt, first + 1, static_cast<int>(StoredType::Text));
      sqlite3_bind_blob64(stmt, first + 2, BlobData(text), text.size(), SQLITE_STATIC);
    }
  }

  int Write(std::string_view key, const Value& value) const {
    BindRow(upsert.stmt, 1, key, value);
    return Run(upsert.stmt);
  }

  // Writes rows, whose keys are all different, in as few statements as it can.
  int WriteRows(const Row* rows, std::size_t count) const {
    if (count == kBatchRows) {
      for (std::size_t i = 0; i < count; ++i)
        BindRow(upsertBatch.stmt, static_cast<int>(3 * i + 1), rows[i].key, *rows[i].value);
      return Run(upsertBatch.stmt);
    }
    int rc = SQLITE_DONE;
    for (std::size_t i = 0; i < count && rc == SQLITE_DONE; ++i)
      rc = Write(rows[i].key, *rows[i].value);
    return rc;
  }

  int Erase(std::string_view key) const {
    sqlite3_bind_blob64(erase.stmt, 1, BlobData(key), key.size(), SQLITE_STATIC);
    return Run(erase.stmt);
  }
};

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
  if (db_ != nullptr && HasPendingChanges() && !WritePending() && log_ != nullptr) {
    log_->Error(std::string(kLogPrefix) + "changes not saved at close");
  }
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

// Every step that fails ends Open on a store in memory.
SettingsStore::OpenResult SettingsStore::Open(const std::filesystem::path& folder, Log* log) {
  OpenResult result;
  if (std::optional<Fallback> fallback = PrepareFolder(folder)) {
    return InMemoryResult(std::move(result), std::move(*fallback), log);
  }
  // The lock comes first: nothing in the folder is touched while another instance owns it.
  FileLock lock;
  if (std::optional<Fallback> fallback = LockFolder(folder, lock)) {
    return InMemoryResult(std::move(result), std::move(*fallback), log);
  }

  const std::filesystem::path dbPath = folder / kFileName;
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->log_ = log;
  store->path_ = dbPath;
  const std::vector<Leftover> leftovers = ReadLeftovers(dbPath);
  Db::Attempt opened = Db::Open(dbPath, store->values_, log);
  if (opened.state == FileState::Bad) {
    if (std::optional<Fallback> fallback =
            SetAside(dbPath, leftovers, opened.reason, result, log)) {
      return InMemoryResult(std::move(result), std::move(*fallback), log);
    }
    opened = Db::Open(dbPath, store->values_, log);
  } else if (opened.state == FileState::Ours) {
    result.status = OpenStatus::Opened;
  } else if (opened.state == FileState::Empty) {
    result.status = OpenStatus::Created;
  }
  // Still unusable, even fresh after a move aside.
  if (opened.db == nullptr) {
    return InMemoryResult(std::move(result),
                          {OpenStatus::Failed, "cannot use " + dbPath.string() + " (" +
                                                   opened.reason + "); settings will not be saved"},
                          log);
  }
  opened.db->lock = std::move(lock);
  store->db_ = std::move(opened.db);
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

bool SettingsStore::CommitFrame(double realTime) {
  if (db_ == nullptr) {
    pending_.clear();
    clearPending_ = false;
    return true;
  }
  bool ok = true;
  if (HasPendingChanges()) {
    ok = WritePending();
    checkpointDue_ = checkpointDue_ || ok;
  }
  CheckpointIfDue(realTime);
  return ok;
}

bool SettingsStore::WritePending() {
  Db& db = *db_;
  int rc = db.Run(db.begin.stmt);
  if (rc == SQLITE_DONE && clearPending_) {
    rc = db.Run(db.eraseAll.stmt);
  }
  Db::Row rows[Db::kBatchRows];
  std::size_t rowCount = 0;
  for (auto key = pending_.begin(); rc == SQLITE_DONE && key != pending_.end(); ++key) {
    auto value = values_.find(*key);
    if (value == values_.end()) {
      rc = db.Erase(*key);
      continue;
    }
    rows[rowCount++] = {*key, &value->second};
    if (rowCount == Db::kBatchRows) {
      rc = db.WriteRows(rows, rowCount);
      rowCount = 0;
    }
  }
  if (rc == SQLITE_DONE && rowCount > 0) rc = db.WriteRows(rows, rowCount);
  if (rc == SQLITE_DONE) {
    rc = db.Run(db.commit.stmt);
  }
  if (rc != SQLITE_DONE) {
    const std::string error = ErrorText(db.conn, rc);
    if (!sqlite3_get_autocommit(db.conn)) {
      db.Run(db.rollback.stmt);
    }
    if (log_ != nullptr) {
      log_->Error(std::string(kLogPrefix) + "commit to " + path_.string() + " failed: " + error +
                  "; " + std::to_string(pending_.size()) + " changes kept for the next try");
    }
    return false;
  }
  pending_.clear();
  clearPending_ = false;
  return true;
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
  } else if (log_ != nullptr) {
    log_->Warning(std::string(kLogPrefix) + "checkpoint of " + path_.string() +
                  " failed: " + ErrorText(db_->conn, rc));
  }
}

}  // namespace platform
