#include "platform/store/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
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
// change log beside it; format 3 gives every row a checksum. An older file is read (with
// SQLite's own checks only) and rewritten in the newest format in one transaction when opened.
constexpr std::int32_t kApplicationId = 0x534E5052;
constexpr std::int32_t kFirstFormatVersion = 1;
constexpr std::int32_t kLogFormatVersion = 2;
constexpr std::int32_t kFormatVersion = 3;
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

constexpr const char* kOldValuesSql =
    "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN 0 AND 2), value NOT NULL) WITHOUT ROWID";
constexpr const char* kOldLogSql =
    "CREATE TABLE changes(seq INTEGER PRIMARY KEY, key BLOB NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN -1 AND 2), value,"
    " CHECK((type = -1) = (value IS NULL)))";
// sum: the row's checksum (RowSum), so that a changed bit in a key, a type or a value is found
// even where SQLite's own structure stays sound.
constexpr const char* kCreateValuesSql =
    "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN 0 AND 2), value NOT NULL, sum INTEGER NOT NULL)"
    " WITHOUT ROWID";
// A rowid table: every row goes in at the end, so a commit touches the last page or two. The
// store numbers the rows itself, so the checksum covers the order they replay in.
constexpr const char* kCreateLogSql =
    "CREATE TABLE changes(seq INTEGER PRIMARY KEY, key BLOB NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN -1 AND 2), value, sum INTEGER NOT NULL,"
    " CHECK((type = -1) = (value IS NULL)))";
// WAL pages after which a frame's commit checkpoints; otherwise only CommitNow does (scene
// change, pause, exit), so the checkpoint's fsync stays out of the frames.
constexpr int kCheckpointLogPages = 1000;
constexpr std::string_view kBackupSuffix = ".backup";
constexpr std::string_view kBackupTempSuffix = ".backup-new";

constexpr const char* kUpsertConflict =
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value,"
    " sum = excluded.sum";

struct SchemaEntry {
  std::string_view type;
  std::string_view name;
  std::string_view sql;
};
// Everything sqlite_schema holds for each format, by name: a view, trigger or index more, or a
// table defined otherwise, is another program's file.
constexpr std::array<SchemaEntry, 1> kFirstFormatSchema = {{{"table", "kv", kOldValuesSql}}};
constexpr std::array<SchemaEntry, 2> kLogFormatSchema = {
    {{"table", "changes", kOldLogSql}, {"table", "kv", kOldValuesSql}}};
constexpr std::array<SchemaEntry, 2> kSchema = {
    {{"table", "changes", kCreateLogSql}, {"table", "kv", kCreateValuesSql}}};

// CRC-32 (IEEE), which finds every one-bit change of what it covers; a byte at a time.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    std::uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    table[i] = crc;
  }
  return table;
}();

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc = (crc >> 8) ^ kCrcTable[(crc ^ bytes[i]) & 0xffu];
  }
  return ~crc;
}

std::uint32_t Crc32OfInt(std::uint32_t crc, std::int64_t number) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(number) >> (8 * i));
  }
  return Crc32(crc, bytes, sizeof bytes);
}

// The checksum of a row: its place in the log (0 in the value table), the key with its length,
// the type and the value as stored (null for a removal).
std::int64_t RowSum(std::int64_t seq, std::string_view key, StoredType type,
                    const SettingsStore::Value* value) {
  std::uint32_t crc = Crc32OfInt(0, seq);
  crc = Crc32OfInt(crc, static_cast<std::int64_t>(key.size()));
  crc = Crc32(crc, key.data(), key.size());
  crc = Crc32OfInt(crc, static_cast<int>(type));
  if (value == nullptr) {
    return crc;
  }
  if (const auto* number = std::get_if<std::int32_t>(value)) {
    return Crc32OfInt(crc, *number);
  }
  if (const auto* real = std::get_if<float>(value)) {
    return Crc32OfInt(crc, std::bit_cast<std::uint32_t>(*real));
  }
  const auto& text = std::get<std::string>(*value);
  return Crc32(crc, text.data(), text.size());
}

StoredType TypeOf(const SettingsStore::Value* value) {
  if (value == nullptr) {
    return StoredType::Deleted;
  }
  if (std::holds_alternative<std::int32_t>(*value)) {
    return StoredType::Int;
  }
  return std::holds_alternative<float>(*value) ? StoredType::Float : StoredType::Text;
}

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
  // A short read is a file cut shorter than its own header says.
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
         rc == SQLITE_IOERR_SHORT_READ;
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

std::filesystem::path BackupPathFor(const std::filesystem::path& dbPath) {
  return WithSuffix(dbPath, kBackupSuffix);
}

// How long ago a file was last written, in words ("4 minutes").
std::string AgeOf(const std::filesystem::path& path) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(path, ec);
  if (ec) {
    return "unknown age";
  }
  const auto seconds =
      std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(
                                    std::filesystem::file_time_type::clock::now() - written)
                                    .count());
  const auto words = [](std::int64_t count, const char* unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
  };
  if (seconds < 120) {
    return words(seconds, "second");
  }
  if (seconds < std::int64_t{2} * 3600) {
    return words(seconds / 60, "minute");
  }
  if (seconds < std::int64_t{2} * 86400) {
    return words(seconds / 3600, "hour");
  }
  return words(seconds / 86400, "day");
}

// A key for a message: bytes that would not print become '?'.
std::string Printable(std::string_view key) {
  std::string text(key);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
      c = '?';
    }
  }
  return text;
}

constexpr std::size_t kSqliteHeaderBytes = 100;

std::uint32_t BigEndian(std::string_view bytes, std::size_t offset, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  }
  return value;
}

// Why the database file at path is shorter than it must be, if it is: not whole pages, or
// fewer pages than its header counts (when no log holds newer pages). An empty file counts as
// cut only when a backup is there to say a save existed.
std::optional<std::string> CutShort(const std::filesystem::path& path, const WalScan& scan,
                                    bool backupExists) {
  std::string bytes;
  std::string error;
  if (!ReadRegularFile(path, bytes, error)) {
    return std::nullopt;
  }
  const std::string cut = "cut to " + std::to_string(bytes.size()) + " bytes";
  if (bytes.empty()) {
    return backupExists ? std::optional<std::string>(cut) : std::nullopt;
  }
  if (bytes.size() < kSqliteHeaderBytes) {
    return cut;
  }
  std::uint32_t pageSize = BigEndian(bytes, 16, 2);
  pageSize = pageSize == 1 ? 65536u : pageSize;
  if (pageSize < 512 || bytes.size() % pageSize != 0) {
    return cut + ", not whole pages";
  }
  // The header's page count is valid when its change counter matches the one beside it.
  const std::uint32_t pages = BigEndian(bytes, 28, 4);
  if (scan.keptFrames == 0 && BigEndian(bytes, 24, 4) == BigEndian(bytes, 92, 4) &&
      bytes.size() < std::uint64_t{pages} * pageSize) {
    return cut + " of " + std::to_string(std::uint64_t{pages} * pageSize);
  }
  return std::nullopt;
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
  Inspection() = default;
  Inspection(FileState state, std::string reason, std::int64_t version = 0)
      : state(state), reason(std::move(reason)), version(version) {}

  FileState state = FileState::Error;
  std::string reason;
  std::int64_t version = 0;  // the format, for Ours
  // Keys (as read) of rows whose checksum or layout failed; their values were not loaded.
  std::vector<std::string> damaged;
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
                                 std::string_view outcome, SettingsStore::OpenResult& result,
                                 Log* log) {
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
                   result.movedAsidePath.string() + " and " + std::string(outcome);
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
  Durability durability = Durability::Kept;
  // Rows per multi-row insert: one statement run per batch instead of per key.
  static constexpr std::size_t kBatchRows = 16;
  struct Row {
    std::string_view key;
    const Value* value;    // null: the key was removed
    std::int64_t seq = 0;  // the row's number in the log; 0 in the value table
  };

  using Values = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  // One try at opening the database file.
  struct Attempt {
    Attempt(std::unique_ptr<Db> db, FileState state, std::string reason,
            std::vector<std::string> damaged = {})
        : db(std::move(db)), state(state), reason(std::move(reason)), damaged(std::move(damaged)) {}

    std::unique_ptr<Db> db;  // empty unless the file can be used
    FileState state = FileState::Error;
    std::string reason;                // why not, for Bad and Error
    std::vector<std::string> damaged;  // keys of rows that failed their checks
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
  std::int64_t lastSeq = 0;  // the number of the log's last row
  int walPages = 0;          // pages in the write-ahead log after the last commit
  // The file the connection opened, to tell when its name no longer leads to it.
  dev_t device = 0;
  ino_t inode = 0;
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
  static Attempt Open(const std::filesystem::path& path, Values& values, Log* log,
                      Durability durability) {
    auto db = std::make_unique<Db>();
    db->durability = durability;
    if (std::optional<Inspection> problem = db->Connect(path)) {
      return {nullptr, problem->state, std::move(problem->reason)};
    }
    Inspection found = db->ReadInto(values, path, log);
    if (found.state == FileState::Bad || found.state == FileState::Error) {
      return {nullptr, found.state, std::move(found.reason)};
    }
    if (std::optional<Inspection> problem = db->SetUp(found, values, path, log)) {
      return {nullptr, problem->state, std::move(problem->reason)};
    }
    if (!db->NoteIdentity(path)) {
      return {nullptr, FileState::Error, "it cannot be looked at once opened"};
    }
    // The store checkpoints by itself, outside the frames (see CheckpointIfDue); the hook
    // only counts the log's pages.
    sqlite3_wal_hook(
        db->conn,
        [](void* pages, sqlite3*, const char*, int count) {
          *static_cast<int*>(pages) = count;
          return SQLITE_OK;
        },
        &db->walPages);
    return {std::move(db), found.state, std::move(found.reason), std::move(found.damaged)};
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
    if (found.state == FileState::Ours) {
      if (int rc = Load(values, found.damaged, found.version); rc != SQLITE_OK) {
        return Failure(rc, "reading the values");
      }
    }
    if (!found.damaged.empty() && log != nullptr) {
      log->Warning(std::string(kLogPrefix) + std::to_string(found.damaged.size()) +
                   " damaged or malformed entries not read from " + path.string());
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
    // A store thrown away at the end has nothing to keep through a power cut: SQLite never
    // waits for the disk, from the new file's first write on.
    if (durability == Durability::Throwaway) {
      if (rc = Exec("PRAGMA synchronous=OFF"); rc != SQLITE_OK) {
        return Failure(rc, "setting up the journal");
      }
    }
    // Until the file is known to be ours, closing must not checkpoint a leftover WAL into it
    // (and then delete that WAL).
    sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::nullopt;
  }

  // Makes a file known to be ours (or empty) ready for commits: checkpoints on close again,
  // the journal, a new store's tables or an older format's brought forward, the statements.
  // The problem, if any.
  std::optional<Inspection> SetUp(const Inspection& found, const Values& values,
                                  const std::filesystem::path& path, Log* log) {
    sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (int rc = Configure(); rc != SQLITE_OK) {
      return Failure(rc, "setting up the journal");
    }
    if (found.state == FileState::Empty) {
      if (int rc = CreateSchema(); rc != SQLITE_OK) {
        return Failure(rc, "creating the tables");
      }
    } else if (found.version < kFormatVersion) {
      if (int rc = Migrate(values); rc != SQLITE_DONE) {
        return Failure(rc, "bringing the format forward");
      }
      if (log != nullptr) {
        log->Info(std::string(kLogPrefix) + path.string() + " brought from format " +
                  std::to_string(found.version) + " to " + std::to_string(kFormatVersion));
      }
      return std::nullopt;
    }
    if (int rc = Prepare(); rc != SQLITE_OK) {
      return Failure(rc, "preparing statements");
    }
    return std::nullopt;
  }

  // Remembers which file the connection opened; false when it cannot be told.
  bool NoteIdentity(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      return false;
    }
    device = info.st_dev;
    inode = info.st_ino;
    return true;
  }

  // What is at path now, when it is not the file the connection opened: "deleted" (nothing
  // there) or "replaced".
  [[nodiscard]] std::optional<std::string_view> NameLost(const std::filesystem::path& path) const {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      return errno == ENOENT ? std::optional<std::string_view>("deleted or moved") : std::nullopt;
    }
    if (!S_ISREG(info.st_mode) || info.st_dev != device || info.st_ino != inode ||
        info.st_nlink == 0) {
      return "replaced";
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
    } else if (version == kLogFormatVersion) {
      difference = SchemaDifference(objects, kLogFormatSchema);
    } else if (version == kFormatVersion) {
      difference = SchemaDifference(objects, kSchema);
    } else {
      return {FileState::Bad,
              "format version " + std::to_string(version) + ", expected " +
                  std::to_string(kFirstFormatVersion) + " to " + std::to_string(kFormatVersion),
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

  // Whether a row read from the file holds its checksum (sumColumn); always for a format
  // without checksums.
  static bool SumHolds(sqlite3_stmt* row, int sumColumn, std::int64_t version, std::int64_t seq,
                       std::string_view key, StoredType type, const Value* value) {
    return version < kFormatVersion ||
           (sqlite3_column_type(row, sumColumn) == SQLITE_INTEGER &&
            sqlite3_column_int64(row, sumColumn) == RowSum(seq, key, type, value));
  }

  // Reads every value, then the change log over them in order; a row that breaks the layout
  // or fails its checksum is left out and named in damaged.
  int Load(Values& values, std::vector<std::string>& damaged, std::int64_t version) {
    logged.clear();
    Statement query;
    const char* valuesSql = version >= kFormatVersion ? "SELECT key, type, value, sum FROM kv"
                                                      : "SELECT key, type, value, NULL FROM kv";
    int rc = sqlite3_prepare_v2(conn, valuesSql, -1, &query.stmt, nullptr);
    if (rc != SQLITE_OK) {
      return rc;
    }
    while ((rc = sqlite3_step(query.stmt)) == SQLITE_ROW) {
      std::string key = KeyAt(query.stmt, 0);
      std::optional<Value> value = Decode(query.stmt, 1);
      if (value && SumHolds(query.stmt, 3, version, 0, key, TypeOf(&*value), &*value)) {
        values.insert_or_assign(std::move(key), std::move(*value));
      } else {
        damaged.push_back(std::move(key));
      }
    }
    if (rc != SQLITE_DONE || version < kLogFormatVersion) {
      return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    Statement log;
    const char* logSql = version >= kFormatVersion
                             ? "SELECT seq, key, type, value, sum FROM changes ORDER BY seq"
                             : "SELECT seq, key, type, value, NULL FROM changes ORDER BY seq";
    rc = sqlite3_prepare_v2(conn, logSql, -1, &log.stmt, nullptr);
    if (rc != SQLITE_OK) {
      return rc;
    }
    logRows = 0;
    lastSeq = 0;
    while ((rc = sqlite3_step(log.stmt)) == SQLITE_ROW) {
      ++logRows;
      const std::int64_t seq = sqlite3_column_int64(log.stmt, 0);
      lastSeq = std::max(lastSeq, seq);
      std::string key = KeyAt(log.stmt, 1);
      logged.insert(key);
      const bool removal = sqlite3_column_int(log.stmt, 2) == static_cast<int>(StoredType::Deleted);
      std::optional<Value> value = removal ? std::nullopt : Decode(log.stmt, 2);
      const Value* stored = value ? &*value : nullptr;
      if ((!removal && !value) ||
          !SumHolds(log.stmt, 4, version, seq, key, TypeOf(stored), stored)) {
        damaged.push_back(std::move(key));
      } else if (removal) {
        values.erase(key);
      } else {
        values.insert_or_assign(std::move(key), std::move(*value));
      }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // WAL journal, and no fsync per commit: a killed process loses nothing committed, and the
  // checkpoints at scene change, pause and exit bound what a power cut can.
  int Configure() const {
    std::vector<std::vector<std::string>> mode;
    int rc = QueryRows("PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) {
      return rc;
    }
    if (mode.size() != 1 || mode.front().front() != "wal") {
      return SQLITE_CANTOPEN;
    }
    return Exec(durability == Durability::Throwaway ? "PRAGMA synchronous=OFF"
                                                    : "PRAGMA synchronous=NORMAL");
  }

  int CreateSchema() const {
    return ExecTransaction(std::string(kCreateValuesSql) + ";" + kCreateLogSql +
                           ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                           ";PRAGMA user_version=" + std::to_string(kFormatVersion));
  }

  // An older format to the newest, in one transaction: the tables made anew and values,
  // read from them, written back with their checksums. The code (SQLITE_DONE when done).
  int Migrate(const Values& values) {
    int rc = Exec((std::string("BEGIN IMMEDIATE;DROP TABLE IF EXISTS changes;DROP TABLE kv;") +
                   kCreateValuesSql + ";" + kCreateLogSql +
                   ";PRAGMA user_version=" + std::to_string(kFormatVersion))
                      .c_str());
    rc = rc == SQLITE_OK ? Prepare() : rc;
    rc = rc == SQLITE_OK ? WriteAll(values) : rc;
    if (rc == SQLITE_OK) {
      rc = Exec("COMMIT");
    }
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(conn)) {
      Exec("ROLLBACK");
    }
    return rc == SQLITE_OK ? SQLITE_DONE : rc;
  }

  // Inside a transaction: each key gets the value values holds for it, kBatchRows rows to a
  // statement where it can, and a key values does not hold is erased. The code (SQLITE_DONE when
  // every key went).
  int WriteKeys(const std::vector<std::string_view>& keys, const Values& values) const {
    int rc = SQLITE_DONE;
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
    return rc;
  }

  // Inside a transaction: both tables hold values and nothing else. The code.
  int WriteAll(const Values& values) {
    int rc = Run(clearValues.stmt);
    rc = rc == SQLITE_DONE ? Run(clearLog.stmt) : rc;
    std::vector<std::string_view> keys;
    keys.reserve(values.size());
    for (const auto& entry : values) {
      keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    rc = rc == SQLITE_DONE ? WriteKeys(keys, values) : rc;
    if (rc == SQLITE_DONE) {
      logRows = 0;
      logged.clear();
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // The file made to hold exactly values, in one transaction; the code (SQLITE_DONE when done).
  int Rewrite(const Values& values) {
    int rc = Run(begin.stmt);
    if (rc == SQLITE_DONE) {
      rc = WriteAll(values);
      rc = rc == SQLITE_OK ? SQLITE_DONE : rc;
    }
    return Finish(rc);
  }

  // A copy of the database as the connection sees it (its log included), made with SQLite's
  // online backup into a new file at path; what went wrong, if anything.
  std::optional<std::string> CopyTo(const std::filesystem::path& path) const {
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &copy,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                                 SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_backup* backup = sqlite3_backup_init(copy, "main", conn, "main");
      if (backup == nullptr) {
        rc = sqlite3_errcode(copy);
      } else {
        rc = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        rc = rc == SQLITE_DONE ? finished : rc;
      }
    }
    // A copy that stands alone: no log beside it to lose or to need.
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    std::optional<std::string> error;
    if (rc != SQLITE_OK) {
      error = ErrorText(copy, rc);
    }
    sqlite3_close(copy);
    return error;
  }

  int Prepare() {
    std::string logRowsSql = " VALUES(?, ?, ?, ?, ?)";
    std::string valueRowsSql = " VALUES(?, ?, ?, ?)";
    for (std::size_t i = 1; i < kBatchRows; ++i) {
      logRowsSql += ", (?, ?, ?, ?, ?)";
      valueRowsSql += ", (?, ?, ?, ?)";
    }
    const std::string appendBatchSql =
        "INSERT INTO changes(seq, key, type, value, sum)" + logRowsSql;
    const std::string upsertSql =
        std::string("INSERT INTO kv(key, type, value, sum) VALUES(?, ?, ?, ?)") + kUpsertConflict;
    const std::string upsertBatchSql =
        "INSERT INTO kv(key, type, value, sum)" + valueRowsSql + kUpsertConflict;
    const std::pair<Statement*, const char*> statements[] = {
        {&append, "INSERT INTO changes(seq, key, type, value, sum) VALUES(?, ?, ?, ?, ?)"},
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
      sqlite3_finalize(statement->stmt);
      statement->stmt = nullptr;
      int rc =
          sqlite3_prepare_v3(conn, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement->stmt, nullptr);
      if (rc != SQLITE_OK) {
        return rc;
      }
    }
    return SQLITE_OK;
  }

  // Binds one row's number (for the log), key, type, value and checksum from parameter first
  // on; the parameters it took.
  static int BindRow(sqlite3_stmt* stmt, int first, const Row& row, bool withSeq) {
    if (withSeq) {
      sqlite3_bind_int64(stmt, first++, row.seq);
    }
    sqlite3_bind_int64(stmt, first + 3, RowSum(row.seq, row.key, TypeOf(row.value), row.value));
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
    return withSeq ? 5 : 4;
  }

  // Runs rows, whose keys are all different, through a statement of one row and one of
  // kBatchRows rows, in as few runs as it can.
  int RunRows(const Statement& single, const Statement& batch, const Row* rows, std::size_t count,
              bool withSeq) const {
    if (count == kBatchRows) {
      int parameter = 1;
      for (std::size_t i = 0; i < count; ++i) {
        parameter += BindRow(batch.stmt, parameter, rows[i], withSeq);
      }
      return Run(batch.stmt);
    }
    int rc = SQLITE_DONE;
    for (std::size_t i = 0; i < count && rc == SQLITE_DONE; ++i) {
      BindRow(single.stmt, 1, rows[i], withSeq);
      rc = Run(single.stmt);
    }
    return rc;
  }

  // Appends rows to the log, numbering them.
  int AppendRows(Row* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      rows[i].seq = ++lastSeq;
    }
    return RunRows(append, appendBatch, rows, count, true);
  }

  // Writes rows, none of them a removal, into the value table.
  int UpsertRows(const Row* rows, std::size_t count) const {
    return RunRows(upsert, upsertBatch, rows, count, false);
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
    rc = rc == SQLITE_DONE ? WriteKeys(keys, values) : rc;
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
  // Nothing may leave a destructor: an allocation failing while the last changes are written
  // or reported ends here, and the database keeps its last whole commit.
  try {
    if (db_ != nullptr) {
      if (HasPendingChanges() && WritePending(std::nullopt) == SQLITE_DONE) {
        NoteSuccess();
      }
      FoldIfDue(lastFoldTry_, true);
      BackUpIfDue(lastBackup_, true);
    }
    if (HasUnsavedChanges() && log_ != nullptr) {
      log_->Error(std::string(kLogPrefix) + "changes not saved at close" +
                  (health_.reason.empty() ? "" : ": " + health_.reason));
    }
  } catch (...) {
    return;
  }
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

// Every step that fails ends Open on a store in memory.
SettingsStore::OpenResult SettingsStore::Open(const std::filesystem::path& folder, Log* log,
                                              Durability durability) {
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
  store->durability_ = durability;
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
  int errorNumber = 0;
  const bool backupThere = KindAt(BackupPathFor(dbPath), errorNumber) == EntryKind::Regular;
  std::optional<std::string> cut;
  if (!knownBad && entries.database == EntryKind::Regular) {
    cut = CutShort(dbPath, scan, backupThere);
  }
  Db::Attempt opened = knownBad ? Db::Attempt{nullptr, FileState::Bad, knownBad->reason}
                       : cut    ? Db::Attempt{nullptr, FileState::Bad, *cut}
                                : Db::Open(dbPath, store->values_, log, durability);
  if (opened.state == FileState::Bad) {
    ValueMap backup;
    std::string age;
    std::string backupBytes;
    std::string error;
    const bool fromBackup = backupThere && ReadBackup(dbPath, backup, age, log) &&
                            ReadRegularFile(BackupPathFor(dbPath), backupBytes, error);
    const std::string outcome =
        fromBackup ? "recovered from the backup of " + age + " ago" : "started fresh";
    if (std::optional<Fallback> fallback =
            SetAside(dbPath, leftovers, opened.reason, outcome, result, log)) {
      return inMemory(std::move(*fallback));
    }
    if (fromBackup && !WriteNewFile(dbPath, backupBytes, error)) {
      std::error_code ec;
      std::filesystem::remove(dbPath, ec);
      result.message += "; the backup could not be put in its place (" + error + ")";
    }
    opened = Db::Open(dbPath, store->values_, log, durability);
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
  // A save without a backup gets one at close, changed or not.
  int backupError = 0;
  store->backupDue_ = KindAt(BackupPathFor(dbPath), backupError) == EntryKind::Missing;
  if (!opened.damaged.empty()) {
    RepairRows(*store, opened.damaged, result, log);
  }
  // What a crash left in the log goes into the values before play starts, and play starts on
  // an empty log.
  store->FoldIfDue(0.0, true);
  store->checkpointDue_ = true;
  store->CheckpointIfDue(0.0, true);
  result.store = std::move(store);
  return result;
}

bool SettingsStore::ReadBackup(const std::filesystem::path& dbPath, ValueMap& values,
                               std::string& age, Log* log) {
  const std::filesystem::path backup = BackupPathFor(dbPath);
  int errorNumber = 0;
  if (KindAt(backup, errorNumber) != EntryKind::Regular) {
    return false;
  }
  Inspection read = Db::ReadSave(backup, {}, ScanWal({}), values, nullptr);
  if (read.state != FileState::Ours) {
    if (log != nullptr) {
      log->Warning(std::string(kLogPrefix) + "the backup " + backup.string() +
                   " cannot be used either" +
                   (read.reason.empty() ? "" : " (" + read.reason + ")"));
    }
    values.clear();
    return false;
  }
  age = AgeOf(backup);
  return true;
}

// A row's damage is reported on its own line. Rows of the backup whose keys memory lacks come
// back too: a changed bit in a key leaves the real key without its row.
void SettingsStore::RepairRows(SettingsStore& store, const std::vector<std::string>& damaged,
                               OpenResult& result, Log* log) {
  const std::filesystem::path& dbPath = store.path_;
  ValueMap backup;
  std::string age;
  const bool haveBackup = ReadBackup(dbPath, backup, age, log);
  const std::filesystem::path aside = AsideNameFor(dbPath);
  std::optional<std::string> copyError =
      aside.empty() ? std::optional<std::string>("no free name") : store.db_->CopyTo(aside);
  std::size_t restored = 0;
  for (const std::string& key : damaged) {
    auto kept = backup.find(key);
    const bool fromBackup = kept != backup.end();
    if (fromBackup) {
      store.values_.insert_or_assign(key, kept->second);
      ++restored;
    }
    if (log != nullptr) {
      log->Warning(std::string(kLogPrefix) + "the row of \"" + Printable(key) + "\" in " +
                   dbPath.string() + " failed its check; " +
                   (fromBackup ? "its value comes from the backup of " + age + " ago"
                               : std::string("no backup holds it, so it is dropped")));
    }
  }
  for (auto& [key, value] : backup) {
    if (!store.values_.contains(key)) {
      store.values_.emplace(key, std::move(value));
      ++restored;
    }
  }
  result.status = OpenStatus::Recovered;
  std::string message =
      std::to_string(damaged.size()) + " rows of " + dbPath.string() + " failed their checks; " +
      std::to_string(restored) + " values came from " +
      (haveBackup ? "the backup of " + age + " ago" : "no backup (there is none)");
  if (!copyError) {
    result.movedAsidePath = aside;
    message += "; the file as it was is kept at " + aside.string();
  }
  const int rc = store.db_->Rewrite(store.values_);
  if (rc != SQLITE_DONE) {
    // The repaired values are in memory; the next commit writes them.
    for (const auto& entry : store.values_) {
      store.pending_.insert(entry.first);
    }
    message += "; the file could not be rewritten yet (" + ErrorText(store.db_->conn, rc) + ")";
  }
  result.message = result.message.empty() ? message : result.message + "; " + message;
  if (log != nullptr) {
    log->Warning(std::string(kLogPrefix) + message);
  }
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
  ++changeCount_;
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
  ++changeCount_;
  if (!pending_.contains(key)) {
    pending_.emplace(key);
  }
}

void SettingsStore::DeleteAll() {
  values_.clear();
  ++changeCount_;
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
  if (HasPendingChanges() || attempt == Try::Now) {
    KeepTheName();
    if (db_ == nullptr) {
      return Commit(realTime, attempt);
    }
  }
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
  // After a failed try too: a checkpointed log starts again from its beginning, so a full disk
  // need not find room for the whole log again.
  const bool logFull = db_->walPages >= kCheckpointLogPages || failuresInARow_ > 0;
  if (attempt == Try::Now || logFull) {
    CheckpointIfDue(realTime, logFull);
  }
  if (attempt == Try::Now) {
    BackUpIfDue(realTime, false);
  }
  return !HasPendingChanges();
}

void SettingsStore::KeepTheName() {
  const std::optional<std::string_view> lost = db_->NameLost(path_);
  if (!lost) {
    return;
  }
  // The connection's file is no longer at the name. Closing it checkpoints into that file and
  // removes the log beside the name, so nothing of it can be replayed into the new one.
  db_.reset();
  std::string message = path_.string() + " was " + std::string(*lost) + " while the game ran";
  std::string error;
  std::filesystem::path aside;
  if (*lost == "replaced" && !RenameAside(path_, true, {}, aside, error)) {
    MarkNotKept("the save was replaced and cannot be made again");
    if (log_ != nullptr) {
      log_->Error(std::string(kLogPrefix) + message + " and " + error +
                  "; settings will not be saved");
    }
    return;
  }
  if (!aside.empty()) {
    message += "; what is there now is moved aside to " + aside.string();
  }
  ValueMap scratch;
  Db::Attempt opened = Db::Open(path_, scratch, log_, durability_);
  const int rc = opened.db != nullptr ? opened.db->Rewrite(values_) : SQLITE_CANTOPEN;
  if (rc != SQLITE_DONE) {
    MarkNotKept("the save was " + std::string(*lost) + " and cannot be made again");
    if (log_ != nullptr) {
      log_->Error(std::string(kLogPrefix) + message + "; it cannot be made again (" +
                  (opened.db != nullptr ? ErrorText(opened.db->conn, rc) : opened.reason) +
                  "); settings will not be saved");
    }
    return;
  }
  db_ = std::move(opened.db);
  pending_.clear();
  clearPending_ = false;
  backupDue_ = true;
  if (log_ != nullptr) {
    log_->Warning(std::string(kLogPrefix) + message + "; made again from memory with " +
                  std::to_string(values_.size()) + " values");
  }
}

void SettingsStore::BackUpIfDue(double realTime, bool always) {
  lastBackup_ = std::min(lastBackup_, realTime);
  // A store thrown away at the end never needs its backup.
  if (db_ == nullptr || durability_ == Durability::Throwaway || !backupDue_ ||
      HasPendingChanges() || heldBack_ || health_.state != SaveHealth::State::Ok ||
      (!always && realTime - lastBackup_ < backupInterval)) {
    return;
  }
  lastBackup_ = realTime;
  const std::filesystem::path backup = BackupPathFor(path_);
  const std::filesystem::path temp = WithSuffix(path_, kBackupTempSuffix);
  // A copy cut short by a crash is only ever at the temporary name.
  int errorNumber = 0;
  for (std::string_view suffix : {std::string_view{}, std::string_view{"-journal"}}) {
    const std::filesystem::path leftover = WithSuffix(temp, suffix);
    if (KindAt(leftover, errorNumber) == EntryKind::Regular) {
      ::unlink(leftover.c_str());
    }
  }
  std::optional<std::string> error = db_->CopyTo(temp);
  if (!error && ::rename(temp.c_str(), backup.c_str()) != 0) {
    error = "cannot move it to " + backup.string() + ": " + std::strerror(errno);
  }
  if (!error) {
    backupDue_ = false;
    backupFailing_ = false;
    return;
  }
  if (!backupFailing_ && log_ != nullptr) {
    log_->Warning(std::string(kLogPrefix) + "the backup of " + path_.string() +
                  " could not be made: " + *error);
  }
  backupFailing_ = true;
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
  backupDue_ = true;
  if (commitListener_) {
    commitListener_();
  }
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

void SettingsStore::CheckpointIfDue(double realTime, bool always) {
  // Real time starting over (a new engine on the same store) restarts the interval.
  lastCheckpoint_ = std::min(lastCheckpoint_, realTime);
  if (!checkpointDue_ || (!always && realTime - lastCheckpoint_ < checkpointInterval)) {
    return;
  }
  lastCheckpoint_ = realTime;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_->conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    db_->walPages = 0;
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
