/*
 * Runs the settings store against real folders and checks what it holds in memory, what reaches
 * the disk and what a later open reads back. The usual test opens a store in a nested scope,
 * changes and commits values, lets the scope close the store, then opens the same folder again and
 * compares. Closing first matters, because a folder still held by one store answers Locked to the
 * next. Crash and locking tests use forked children that end by a signal or by _exit, so that no
 * destructor commits for them. The fixture shares one folder path and one log among the helpers.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/TestFolder.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Value = SettingsStore::Value;
using Status = SettingsStore::OpenStatus;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so callers compare against content they know is not empty.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so a store opened next sees the new bytes.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the bit pattern unchanged, which lets the tests build NaNs with a chosen payload or sign
// that no ordinary literal gives.
float FloatFromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Same type and, for floats, the same bits.
::testing::AssertionResult SameValue(const Value& expected, const Value* actual) {
  // Find answers a null pointer for a key that is not there, so this comes before the pointer is
  // read.
  if (actual == nullptr) {
    return ::testing::AssertionFailure() << "missing";
  }
  // The types must agree before std::get below, which throws when the variant holds another type.
  if (actual->index() != expected.index()) {
    return ::testing::AssertionFailure()
           << "type " << actual->index() << " instead of " << expected.index();
  }
  // Comparing floats with == would fail for a NaN, which never equals itself, and would pass -0.0
  // for 0.0. Comparing the 32 bits catches both.
  if (const auto* real = std::get_if<float>(&expected)) {
    const auto want = std::bit_cast<std::uint32_t>(*real);
    const auto got = std::bit_cast<std::uint32_t>(std::get<float>(*actual));
    if (want != got) {
      return ::testing::AssertionFailure()
             << std::hex << "bits 0x" << got << " instead of 0x" << want;
    }
    return ::testing::AssertionSuccess();
  }
  if (*actual != expected) {
    return ::testing::AssertionFailure() << "another value";
  }
  return ::testing::AssertionSuccess();
}

// Runs body in a child process and answers its exit code (-signal when killed).
template <typename Body>
int InChild(Body body) {
  // The child gets a copy of the whole test process. Leaving through _exit skips the destructors
  // of objects the parent made before the fork, such as an open store, and keeps the child from
  // going on with the test run.
  const pid_t pid = fork();
  if (pid == 0) {
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit code and a signal cannot be confused: codes are 0 to 255 and a signal is answered as a
  // negative number, for example -9 for SIGKILL.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only names the folder. Opening a store creates it; a test that puts files there first has to
    // create it itself.
    folder_ = root_ / "save";
    log_.SetEchoOff();
  }

  SettingsStore::OpenResult Open() { return SettingsStore::Open(folder_, &log_); }

  // A wrong status is reported with the store's own message but does not stop the test. The caller
  // takes over the store, and the lock on the folder lasts as long as that pointer does.
  std::unique_ptr<SettingsStore> OpenExpecting(Status expected) {
    auto result = Open();
    EXPECT_EQ(result.status, expected) << result.message;
    EXPECT_NE(result.store, nullptr);
    return std::move(result.store);
  }

  [[nodiscard]] fs::path DbPath() const { return folder_ / SettingsStore::kFileName; }

  // Counts companions too: a database moved aside together with its -wal and -shm files gives
  // three paths. The folder must exist, or the iterator throws.
  [[nodiscard]] std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with(SettingsStore::kBadFilePrefix)) {
        files.push_back(entry.path());
      }
    }
    return files;
  }

  // The log and the folder belong to the fixture, so they outlive the stores that test bodies hold
  // as locals, including what those stores write and log while closing.
  testsupport::TestFolder root_{"settings-store"};
  fs::path folder_;
  Log log_;
};

struct ValueCase {
  std::string key;
  Value value;
};

// Values picked because a careless path would change them: integer limits, signed zeros, NaN
// payloads, texts with NUL bytes, each of the 256 byte values, and a text of 300000 characters.
// Keys must stay distinct, since the reopen test expects as many entries as there are cases.
std::vector<ValueCase> ValueCases() {
  std::string allBytes;
  for (int byte = 0; byte < 256; ++byte) {
    allBytes.push_back(static_cast<char>(byte));
  }
  std::string longText;
  for (int i = 0; i < 300000; ++i) {
    longText.push_back(static_cast<char>('a' + i % 26));
  }
  // Texts holding NUL are built with an explicit length, as a plain literal would stop at the
  // first one: "a\0b\0\0c" with 6 keeps all six bytes.
  return {
      {"zero", std::int32_t{0}},
      {"minusOne", std::int32_t{-1}},
      {"intMin", std::numeric_limits<std::int32_t>::min()},
      {"intMax", std::numeric_limits<std::int32_t>::max()},
      {"floatZero", 0.0f},
      {"negativeZero", -0.0f},
      {"plusInf", std::numeric_limits<float>::infinity()},
      {"minusInf", -std::numeric_limits<float>::infinity()},
      {"quietNaN", FloatFromBits(0x7fc00000u)},
      {"payloadNaN", FloatFromBits(0x7fc12345u)},
      {"negativeNaN", FloatFromBits(0xffc00001u)},
      {"signallingNaN", FloatFromBits(0x7f800001u)},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"floatMax", std::numeric_limits<float>::max()},
      {"third", 1.0f / 3.0f},
      {"emptyText", std::string()},
      {"text", std::string("Sniper")},
      {"nulText", std::string("a\0b\0\0c", 6)},
      {"onlyNul", std::string(1, '\0')},
      {"allBytes", allBytes},
      {"longText", longText},
      {"utf8 \xE2\x98\x85 key", std::string("\xE2\x98\x85")},
      {std::string("nul\0key", 7), std::int32_t{7}},
      {"", std::string("empty key")},
  };
}

// Each value is checked twice: from memory right after it is set, and from disk after the scope
// has closed the store. A failure in only the second check points to writing or loading.
TEST_F(SettingsStoreTest, ValuesReadBackExactlyBeforeAndAfterReopen) {
  const auto cases = ValueCases();
  {
    auto store = OpenExpecting(Status::Created);
    for (const auto& row : cases) {
      std::visit(
          [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // The visitor sees a const reference, so the decay above is needed for these type
            // comparisons to match.
            if constexpr (std::is_same_v<T, std::int32_t>) {
              store->SetInt(row.key, value);
            } else if constexpr (std::is_same_v<T, float>) {
              store->SetFloat(row.key, value);
            } else {
              store->SetString(row.key, value);
            }
          },
          row.value);
      EXPECT_TRUE(SameValue(row.value, store->Find(row.key))) << "before commit: " << row.key;
    }
    ASSERT_TRUE(store->CommitFrame());
  }
  auto store = OpenExpecting(Status::Opened);
  // The count catches a key that was lost or an extra one that appeared, which looking up the
  // known keys alone could miss.
  EXPECT_EQ(store->Entries().size(), cases.size());
  for (const auto& row : cases) {
    EXPECT_TRUE(SameValue(row.value, store->Find(row.key))) << "after reopen: " << row.key;
  }
}

// A throwaway store (its folder goes when the run ends) commits the same values to the same
// file, but never waits for the disk and makes no backup; a kept one keeps its backup.
TEST_F(SettingsStoreTest, AThrowawayStoreKeepsItsValuesButNoBackup) {
  using Durability = SettingsStore::Durability;
  for (const Durability durability : {Durability::Throwaway, Durability::Kept}) {
    SCOPED_TRACE(durability == Durability::Throwaway ? "throwaway" : "kept");
    // Starts each round without a save, so the second one also answers Created.
    fs::remove_all(folder_);
    {
      auto opened = SettingsStore::Open(folder_, &log_, durability);
      ASSERT_EQ(opened.status, Status::Created) << opened.message;
      opened.store->SetInt("PlayerMoney", 1500);
      opened.store->SetString("weapon", "1000000001000");
      ASSERT_TRUE(opened.store->CommitFrame());
    }
    // Looked at after the scope closed the store, since the backup is made at close, and before
    // the open below, whose own close makes a backup whatever the durability of the first store
    // was.
    EXPECT_EQ(fs::exists(folder_ / SettingsStore::kBackupFileName), durability == Durability::Kept);
    auto store = OpenExpecting(Status::Opened);
    EXPECT_EQ(store->GetInt("PlayerMoney"), 1500);
    EXPECT_EQ(store->GetString("weapon"), "1000000001000");
  }
}

TEST_F(SettingsStoreTest, AnotherTypeOrNoValueAnswersTheDefault) {
  {
    auto store = OpenExpecting(Status::Created);
    store->SetInt("int", 5);
    store->SetFloat("float", 2.5f);
    store->SetString("text", "12");
    ASSERT_TRUE(store->CommitFrame());
  }
  auto store = OpenExpecting(Status::Opened);
  struct Row {
    const char* key;
    std::int32_t asInt;
    float asFloat;
    std::string asText;
  };
  // Defaults are -1, -1.5 and "none".
  const Row rows[] = {
      {"int", 5, -1.5f, "none"},
      {"float", -1, 2.5f, "none"},
      {"text", -1, -1.5f, "12"},
      {"missing", -1, -1.5f, "none"},
  };
  // Nothing is converted between types: the int 5 asked for as a float gives -1.5, and the text
  // "12" asked for as an int gives -1. HasKey looks only at the key, so it is true whatever the
  // type.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(store->GetInt(row.key, -1), row.asInt);
    EXPECT_EQ(store->GetFloat(row.key, -1.5f), row.asFloat);
    EXPECT_EQ(store->GetString(row.key, "none"), row.asText);
    EXPECT_EQ(store->HasKey(row.key), std::string(row.key) != "missing");
  }
}

TEST_F(SettingsStoreTest, ChangingTheTypeOfAKeyPersists) {
  {
    auto store = OpenExpecting(Status::Created);
    store->SetInt("k", 1);
    ASSERT_TRUE(store->CommitFrame());
    store->SetFloat("k", 1.0f);
    ASSERT_TRUE(store->CommitFrame());
    store->SetFloat("z", 0.0f);
    ASSERT_TRUE(store->CommitFrame());
    // Equal by value, not by bits: must still be written.
    store->SetFloat("z", -0.0f);
    // A setter that compared with == would take -0.0 for the stored 0.0 and queue nothing.
    EXPECT_TRUE(store->HasPendingChanges());
    ASSERT_TRUE(store->CommitFrame());
  }
  auto store = OpenExpecting(Status::Opened);
  EXPECT_TRUE(SameValue(1.0f, store->Find("k")));
  EXPECT_TRUE(SameValue(-0.0f, store->Find("z")));
}

TEST_F(SettingsStoreTest, DeletesSurviveReopen) {
  {
    auto store = OpenExpecting(Status::Created);
    for (const char* key : {"a", "b", "c", "d"}) {
      store->SetInt(key, 1);
    }
    ASSERT_TRUE(store->CommitFrame());
    store->DeleteKey("b");
    store->SetInt("c", 2);
    store->DeleteKey("c");  // set then deleted in one frame
    store->DeleteKey("d");
    store->SetInt("d", 3);  // deleted then set again in one frame
    // Deleting a key that never existed must not make the commit of the other changes fail.
    store->DeleteKey("never");
    ASSERT_TRUE(store->CommitFrame());
  }
  {
    auto store = OpenExpecting(Status::Opened);
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("d"), 3);
    store->DeleteAll();
    store->SetString("after", "x");  // set in the frame of the DeleteAll: kept
    EXPECT_FALSE(store->HasKey("a"));
    ASSERT_TRUE(store->CommitFrame());
  }
  {
    auto store = OpenExpecting(Status::Opened);
    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "after");
    // This time the DeleteAll stands alone in its frame. It must count as a pending change by
    // itself, or the commit would have nothing to write and "after" would return on the next open.
    store->DeleteAll();
    EXPECT_TRUE(store->HasPendingChanges());
    ASSERT_TRUE(store->CommitFrame());
  }
  EXPECT_TRUE(OpenExpecting(Status::Opened)->Entries().empty());
}

// A frame's writes go out in batches of several rows and singles for the rest, mixed with
// deletes: every count around a batch's size must land whole.
TEST_F(SettingsStoreTest, FramesOfEverySizeLandWhole) {
  // The second frame holds two sets per count plus a delete for every third old key. With 17 that
  // is 34 sets and 6 deletes (old0, old3, up to old15).
  for (int count : {1, 15, 16, 17, 33, 100}) {
    SCOPED_TRACE(count);
    fs::remove_all(folder_);
    {
      auto store = OpenExpecting(Status::Created);
      for (int i = 0; i < count; ++i) {
        store->SetInt("old" + std::to_string(i), -1);
      }
      ASSERT_TRUE(store->CommitFrame());
      for (int i = 0; i < count; ++i) {
        store->SetInt("k" + std::to_string(i), i);
        store->SetString("t" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'x'));
        if (i % 3 == 0) {
          store->DeleteKey("old" + std::to_string(i));
        }
      }
      ASSERT_TRUE(store->CommitFrame());
    }
    auto store = OpenExpecting(Status::Opened);
    for (int i = 0; i < count; ++i) {
      // The defaults -9 and "?" are never written, so a missing row cannot pass for a real one.
      // This matters most at i = 0, where the stored text is empty.
      EXPECT_EQ(store->GetInt("k" + std::to_string(i), -9), i);
      EXPECT_EQ(store->GetString("t" + std::to_string(i), "?"),
                std::string(static_cast<std::size_t>(i), 'x'));
      EXPECT_EQ(store->HasKey("old" + std::to_string(i)), i % 3 != 0);
    }
  }
}

// Tests that compare two Entries() lists directly depend on this order.
TEST_F(SettingsStoreTest, EntriesAreSortedByKey) {
  auto store = SettingsStore::InMemory();
  for (const char* key : {"m", "b", "z", "a"}) {
    store->SetInt(key, 0);
  }
  std::vector<std::string> keys;
  for (const auto& [key, value] : store->Entries()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "m", "z"}));
}

TEST_F(SettingsStoreTest, OnlyCommittedChangesReachTheDisk) {
  // The child ends without destructors, as a crash would.
  const int code = InChild([&] {
    auto result = SettingsStore::Open(folder_);
    result.store->SetInt("committed", 1);
    if (!result.store->CommitFrame()) {
      return 1;
    }
    result.store->SetInt("uncommitted", 2);
    result.store->SetInt("committed", 3);
    // Must end the process here: returning from the body would destroy the store first, and
    // closing commits what is pending. The return below only gives the lambda its int on every
    // path.
    _exit(0);
    return 0;
  });
  ASSERT_EQ(code, 0);
  auto store = OpenExpecting(Status::Opened);
  // The value is 1, not 3: a later uncommitted change to a key that is already saved must not show
  // either.
  EXPECT_EQ(store->GetInt("committed"), 1);
  EXPECT_FALSE(store->HasKey("uncommitted"));
}

TEST_F(SettingsStoreTest, ClosingCommitsWhatIsPending) {
  {
    auto store = OpenExpecting(Status::Created);
    store->SetString("late", "kept");
    EXPECT_TRUE(store->HasPendingChanges());
  }
  EXPECT_EQ(OpenExpecting(Status::Opened)->GetString("late"), "kept");
}

// Every frame N writes frame=N and keys that all follow from N, so a torn frame shows.
void WriteFrame(SettingsStore& store, std::int32_t frame) {
  store.SetInt("frame", frame);
  store.SetFloat("half", static_cast<float>(frame) / 2.0f);
  store.SetString("text",
                  std::string(static_cast<std::size_t>(frame % 50), 'x') + std::to_string(frame));
  // For frame 27 the remainder is 7, so k0 to k6 become 2700 to 2706 and k7 to k19 are deleted.
  // The number of keys changes from frame to frame, so rows left from an earlier one do not match.
  for (int i = 0; i < 20; ++i) {
    const std::string key = "k" + std::to_string(i);
    if (i < frame % 20) {
      store.SetInt(key, frame * 100 + i);
    } else {
      store.DeleteKey(key);
    }
  }
}

::testing::AssertionResult ConsistentFrame(const SettingsStore& store, std::int32_t frame) {
  if (store.GetFloat("half", -1.0f) != static_cast<float>(frame) / 2.0f) {
    return ::testing::AssertionFailure() << "half does not match frame " << frame;
  }
  if (store.GetString("text") !=
      std::string(static_cast<std::size_t>(frame % 50), 'x') + std::to_string(frame)) {
    return ::testing::AssertionFailure() << "text does not match frame " << frame;
  }
  for (int i = 0; i < 20; ++i) {
    const std::string key = "k" + std::to_string(i);
    // Repeats the rule of WriteFrame and must change with it. Keys that should be absent are
    // checked as well as those that should be present.
    const bool present = i < frame % 20;
    if (store.HasKey(key) != present || (present && store.GetInt(key) != frame * 100 + i)) {
      return ::testing::AssertionFailure() << key << " does not match frame " << frame;
    }
  }
  return ::testing::AssertionSuccess();
}

// Each round continues the save the previous one left, so the store must also survive repeated
// kills. The child reports through the pipe before it commits, which lets the parent bound the
// frame it may find.
TEST_F(SettingsStoreTest, KilledWriterLosesAtMostItsLastFrame) {
  constexpr int kRounds = 10;
  std::int32_t lastSeen = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      auto result = SettingsStore::Open(folder_);
      if (!result.store->IsPersistent()) {
        _exit(1);
      }
      result.store->checkpointInterval = 0.25;
      // Goes on from the saved frame, or from 1 in the first round, where the missing key reads as
      // 0. The loop has no end of its own; the parent's SIGKILL stops it.
      for (std::int32_t frame = result.store->GetInt("frame") + 1;; ++frame) {
        WriteFrame(*result.store, frame);
        // Announcing frame N says N-1 is committed; the kill then lands inside N's commit.
        if (write(fds[1], &frame, sizeof frame) != sizeof frame) {
          _exit(3);
        }
        if (!result.store->CommitFrame(frame * 0.016)) {
          _exit(2);
        }
      }
    }
    // The parent must drop its copy of the write end, or the draining read below would wait
    // forever instead of seeing the end of the pipe once the child is dead.
    close(fds[1]);
    // Runs from 25 frames in the first round to 178 in the last, so the kill falls at different
    // points of the save's life.
    const int framesBeforeKill = 25 + round * 17;
    std::int32_t announced = lastSeen;
    for (int i = 0; i < framesBeforeKill; ++i) {
      ASSERT_EQ(read(fds[0], &announced, sizeof announced), static_cast<ssize_t>(sizeof announced));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The child may have announced more frames than were read before the kill. They are still in
    // the pipe, and the last of them is the one the bounds below need.
    for (std::int32_t more = 0; read(fds[0], &more, sizeof more) == sizeof more;) {
      announced = more;
    }
    close(fds[0]);

    auto store = OpenExpecting(Status::Opened);
    const std::int32_t frame = store->GetInt("frame", -1);
    // If 40 was the last announced, 39 was committed before it and 40 may or may not have been, so
    // both are accepted. Anything lower is a lost commit.
    EXPECT_GE(frame, announced - 1);
    EXPECT_LE(frame, announced);
    EXPECT_TRUE(ConsistentFrame(*store, frame));
    lastSeen = frame;
  }
}

// A valid store large enough that half of it is missing real pages.
std::string ValidStoreBytes(const fs::path& folder) {
  {
    auto store = SettingsStore::Open(folder).store;
    for (int i = 0; i < 400; ++i) {
      store->SetString("key" + std::to_string(i),
                       std::string(200, static_cast<char>('a' + i % 26)));
    }
    store->CommitFrame();
  }
  // Read after the scope has closed the store: a commit alone can leave its rows in the log beside
  // the main file. Removing the folder then leaves no backup behind.
  std::string bytes = ReadBytes(folder / SettingsStore::kFileName);
  fs::remove_all(folder);
  return bytes;
}

// A sound SQLite file whose table has the expected name, kv, but other columns. It can be told
// apart only by its schema, not by whether SQLite can open it.
std::string ForeignDatabaseBytes(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path path = folder / "foreign.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE kv(name TEXT, data TEXT);"
               "INSERT INTO kv VALUES('coins', '100');",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadBytes(path);
  fs::remove_all(folder);
  return bytes;
}

TEST_F(SettingsStoreTest, UnreadableFilesAreMovedAsideAndAFreshStoreMade) {
  std::string garbage;
  for (int i = 0; i < 5000; ++i) {
    garbage += "not a database ";
  }
  const std::string valid = ValidStoreBytes(root_ / "valid");
  // Makes sure the truncated rows keep more than 4096 bytes, so they are cut inside the data and
  // not within the first page.
  ASSERT_GT(valid.size(), 8192u);
  struct Row {
    const char* name;
    std::string bytes;
    bool withWal;
  };
  const Row rows[] = {
      {"garbage", garbage, false},
      {"zero-filled", std::string(16384, '\0'), false},
      {"truncated", valid.substr(0, valid.size() / 2), false},
      {"other schema", ForeignDatabaseBytes(root_ / "foreign"), false},
      {"garbage with journal leftovers", garbage, true},
      {"truncated with journal leftovers", valid.substr(0, valid.size() / 2), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Also removes the backup of the round before. With one present the store would be restored
    // from it and not come up empty.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteBytes(DbPath(), row.bytes);
    const std::string wal = "leftover wal of " + std::string(row.name);
    if (row.withWal) {
      // Log files that belong to the bad database must leave with it, so that they are not found
      // next to the fresh one. Their bytes are compared below under the new name.
      WriteBytes(DbPath().string() + "-wal", wal);
      WriteBytes(DbPath().string() + "-shm", "leftover shm");
    }
    log_.Clear();

    auto result = Open();
    ASSERT_EQ(result.status, Status::Recovered) << result.message;
    ASSERT_NE(result.store, nullptr);
    EXPECT_TRUE(result.store->IsPersistent());
    EXPECT_TRUE(result.store->Entries().empty());
    EXPECT_TRUE(log_.Contains(result.movedAsidePath.string()));

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), row.withWal ? 3u : 1u);
    EXPECT_EQ(ReadBytes(result.movedAsidePath), row.bytes);
    if (row.withWal) {
      EXPECT_EQ(ReadBytes(result.movedAsidePath.string() + "-wal"), wal);
      EXPECT_EQ(ReadBytes(result.movedAsidePath.string() + "-shm"), "leftover shm");
    }

    result.store->SetInt("fresh", 1);
    ASSERT_TRUE(result.store->CommitFrame());
    result.store.reset();
    // The store made in place of the bad file has to be an ordinary one: it opens without another
    // recovery, and no further file is moved aside.
    EXPECT_EQ(OpenExpecting(Status::Opened)->GetInt("fresh"), 1);
    EXPECT_EQ(AsideFiles().size(), aside.size());
  }
}

TEST_F(SettingsStoreTest, EachBadFileGetsItsOwnAsideName) {
  fs::create_directories(folder_);
  for (const char* content : {"first bad file", "second bad file"}) {
    WriteBytes(DbPath(), content);
    // The result is a temporary, so the store is closed at the end of this statement and the next
    // round can overwrite its file.
    ASSERT_EQ(Open().status, Status::Recovered);
  }
  std::vector<std::string> contents;
  for (const auto& path : AsideFiles()) {
    contents.push_back(ReadBytes(path));
  }
  // A directory is listed in no fixed order, so the contents are sorted before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(SettingsStoreTest, EmptyFileIsTakenAsANewStore) {
  fs::create_directories(folder_);
  WriteBytes(DbPath(), "");
  // Created holds here because the folder has no backup. With one beside it, an empty file counts
  // as a save cut to nothing and is recovered.
  auto store = OpenExpecting(Status::Created);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(AsideFiles().empty());
}

// Tries a second open from the same process and then from another, as a lock may treat the two
// differently. Both intruders get a store in memory whose commits succeed but never reach the
// owner's file.
TEST_F(SettingsStoreTest, SecondInstanceIsRefusedAndTheFirstKeepsWorking) {
  auto first = OpenExpecting(Status::Created);
  first->SetInt("owner", 1);
  ASSERT_TRUE(first->CommitFrame());

  {
    auto second = Open();
    EXPECT_EQ(second.status, Status::Locked);
    EXPECT_NE(second.message.find("already running"), std::string::npos) << second.message;
    ASSERT_NE(second.store, nullptr);
    EXPECT_FALSE(second.store->IsPersistent());
    second.store->SetInt("intruder", 1);
    EXPECT_TRUE(second.store->CommitFrame());
  }
  const int childStatus = InChild([&] {
    auto result = SettingsStore::Open(folder_);
    result.store->SetInt("intruder", 2);
    result.store->CommitFrame();
    // The status travels as the exit code, which the parent compares below.
    return static_cast<int>(result.status);
  });
  EXPECT_EQ(childStatus, static_cast<int>(Status::Locked));

  first->SetInt("owner", 2);
  ASSERT_TRUE(first->CommitFrame());
  first.reset();
  auto reopened = OpenExpecting(Status::Opened);
  EXPECT_EQ(reopened->GetInt("owner"), 2);
  EXPECT_FALSE(reopened->HasKey("intruder"));
}

TEST_F(SettingsStoreTest, StoreHeldByAnotherProcessIsRefused) {
  // One pipe for each direction: the child says on ready that it holds the store, then waits on
  // done until the parent has tried to open it. Without the two, the result would depend on
  // timing.
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    auto result = SettingsStore::Open(folder_);
    char byte = result.status == Status::Created ? 'y' : 'n';
    [[maybe_unused]] auto written = write(ready[1], &byte, 1);
    [[maybe_unused]] auto got = read(done[0], &byte, 1);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(Open().status, Status::Locked);
  ASSERT_EQ(write(done[1], &byte, 1), 1);
  int status = 0;
  // The child must be gone before the last open, or its lock could still be held.
  waitpid(pid, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) {
    close(fd);
  }
  // The lock went with the process.
  EXPECT_EQ(Open().status, Status::Opened);
}

TEST_F(SettingsStoreTest, UnusableFolderFallsBackToMemory) {
  WriteBytes(root_ / "file", "a regular file");
  // A folder cannot be made below a regular file, whatever rights the test runs with, which a
  // permission bit would not guarantee for root.
  folder_ = root_ / "file" / "sub";
  auto result = Open();
  EXPECT_EQ(result.status, Status::Failed);
  EXPECT_FALSE(result.message.empty());
  EXPECT_TRUE(log_.Contains(result.message));
  ASSERT_NE(result.store, nullptr);
  EXPECT_FALSE(result.store->IsPersistent());
  result.store->SetString("k", "v");
  EXPECT_TRUE(result.store->CommitFrame());
  // A commit to memory still empties the queue, so code that polls for pending changes behaves as
  // it does with a store on disk.
  EXPECT_FALSE(result.store->HasPendingChanges());
  EXPECT_EQ(result.store->GetString("k"), "v");
}

// Sends the same cases through the store that has no file, so its results can be held to the same
// exact bits.
TEST_F(SettingsStoreTest, InMemoryStoreBehavesTheSame) {
  auto store = SettingsStore::InMemory();
  EXPECT_FALSE(store->IsPersistent());
  for (const auto& row : ValueCases()) {
    if (const auto* text = std::get_if<std::string>(&row.value)) {
      store->SetString(row.key, *text);
    } else if (const auto* real = std::get_if<float>(&row.value)) {
      store->SetFloat(row.key, *real);
    } else {
      store->SetInt(row.key, std::get<std::int32_t>(row.value));
    }
  }
  EXPECT_TRUE(store->CommitFrame());
  for (const auto& row : ValueCases()) {
    EXPECT_TRUE(SameValue(row.value, store->Find(row.key))) << row.key;
  }
  store->DeleteKey("text");
  EXPECT_FALSE(store->HasKey("text"));
  store->DeleteAll();
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_TRUE(store->CommitFrame());
  EXPECT_FALSE(store->HasPendingChanges());
}

// Holds the file size limit of this process below what a commit needs, with the signal that
// would otherwise end the process ignored, so writes fail as on a full disk.
class FileSizeLimit {
 public:
  // Lowers only the soft limit. The hard one stays as it was, which is what lets the destructor
  // raise the soft one again without special rights. The signal is ignored before the limit drops,
  // so no write in between can end the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // A second copy would restore the saved limit when it ended, while the first still relied on the
  // lower one.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Undoes the steps in reverse: the limit is lifted before the signal gets its old handling back.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

TEST_F(SettingsStoreTest, FailedCommitKeepsChangesForTheNextTry) {
  auto store = OpenExpecting(Status::Created);
  store->SetInt("before", 1);
  ASSERT_TRUE(store->CommitFrame());
  // 2 << 20 is 2097152 bytes, eight times the limit of 262144 set below, so this commit cannot
  // fit.
  const std::string big(2 << 20, 'b');
  store->SetString("big", big);
  // The delete shares the failing commit with the big text. It has to stay queued too, which the
  // last check of the reopened store proves.
  store->DeleteKey("before");
  {
    // The limit holds for the whole process, so it lives only for this one commit and is gone
    // before the retry.
    FileSizeLimit limit(rlim_t{256} * 1024);
    EXPECT_FALSE(store->CommitFrame());
  }
  EXPECT_TRUE(log_.Contains("failed"));
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_EQ(store->GetString("big"), big);
  // A frame's commit waits for the retry schedule; this one tries at once.
  ASSERT_TRUE(store->CommitNow());
  EXPECT_FALSE(store->HasPendingChanges());
  store.reset();
  auto reopened = OpenExpecting(Status::Opened);
  EXPECT_EQ(reopened->GetString("big"), big);
  EXPECT_FALSE(reopened->HasKey("before"));
}

// The checkpoint waits for the disk, so a frame's commit never runs it: only CommitNow (scene
// change, pause, exit) does, at most once per interval.
TEST_F(SettingsStoreTest, CheckpointsOnlyOutsideTheFramesAtMostOncePerInterval) {
  auto store = OpenExpecting(Status::Created);
  store->checkpointInterval = 1.0;
  // A committed value reaches the main file only through a checkpoint.
  auto inMainFile = [&](const std::string& marker) {
    // Finds the marker as plain bytes in the database file alone, without looking at the log
    // beside it.
    return ReadBytes(DbPath()).find(marker) != std::string::npos;
  };
  struct Step {
    double realTime;
    bool now;           // CommitNow rather than CommitFrame
    const char* write;  // a marker to commit at this time, or null
    const char* marker;
    bool expectInMainFile;
  };
  // The checkpoint at 5.1 starts the interval: 5.5 is only 0.4 later and leaves marker-two in the
  // log, 6.1 is a full 1.0 later and moves it. Rows with a null write show that CommitNow
  // checkpoints earlier commits even with nothing new to save.
  const Step steps[] = {
      {0.5, false, "marker-one", "marker-one", false},
      {1.0, false, nullptr, "marker-one", false},  // frames never checkpoint
      {5.0, false, nullptr, "marker-one", false},
      {5.1, true, nullptr, "marker-one", true},  // a scene change does
      {5.2, false, "marker-two", "marker-two", false},
      {5.5, true, nullptr, "marker-two", false},  // within the interval of the last
      {6.1, true, nullptr, "marker-two", true},
      {9.0, true, "marker-three", "marker-three", true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.realTime);
    if (step.write != nullptr) {
      store->SetString(step.write, step.write);
    }
    ASSERT_TRUE(step.now ? store->CommitNow(step.realTime) : store->CommitFrame(step.realTime));
    EXPECT_EQ(inMainFile(step.marker), step.expectInMainFile);
  }
}

}  // namespace
}  // namespace platform
