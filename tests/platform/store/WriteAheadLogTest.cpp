#include "platform/store/WriteAheadLog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/TestFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::size_t kPage = 4096;
constexpr int kCommits = 5;
constexpr int kNoTable = -1;  // the table's creation was lost too

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t FrameAt(std::size_t index) { return kHeader + index * (kFrameHeader + kPage); }

void Exec(sqlite3* db, const char* sql) {
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// A database and its log as a running SQLite leaves them: one frame (one page) for each of
// kCommits single-row commits after the table's creation, none checkpointed.
struct Written {
  std::string main;
  std::string wal;
};

class WriteAheadLogTest : public ::testing::Test {
 protected:
  // extra runs on the open connection after the commits, before the bytes are read.
  Written Write(const std::function<void(sqlite3*)>& extra = {}) {
    const fs::path path = folder_ / ("made" + std::to_string(++made_) + ".db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA wal_autocheckpoint=0");
    Exec(db, "CREATE TABLE t(n INTEGER)");
    for (int i = 1; i <= kCommits; ++i) {
      Exec(db, ("INSERT INTO t VALUES(" + std::to_string(i) + ")").c_str());
    }
    if (extra) {
      extra(db);
    }
    Written written{ReadBytes(path), ReadBytes(path.string() + "-wal")};
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    return written;
  }

  // The rows SQLite itself reads from main with wal beside it.
  int RowsSqliteReads(const Written& files) {
    const fs::path path = folder_ / ("read" + std::to_string(++made_) + ".db");
    WriteBytes(path, files.main);
    WriteBytes(path.string() + "-wal", files.wal);
    return CountRows(path);
  }

  // The rows of a database file with no log; kNoTable without the table.
  int RowsOfImage(const std::string& image) {
    const fs::path path = folder_ / ("image" + std::to_string(++made_) + ".db");
    WriteBytes(path, image);
    return CountRows(path);
  }

  static int CountRows(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    int rows = kNoTable;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      rows = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
  }

  testsupport::TestFolder folder_{"wal"};
  int made_ = 0;
};

TEST_F(WriteAheadLogTest, SoundLogKeepsEveryCommit) {
  const Written files = Write();
  const WalScan scan = ScanWal(files.wal);
  ASSERT_TRUE(scan.hasHeader);
  EXPECT_EQ(scan.pageSize, kPage);
  EXPECT_EQ(scan.keptFrames, (files.wal.size() - kHeader) / (kFrameHeader + kPage));
  EXPECT_FALSE(scan.Damaged()) << scan.damage;
  std::string image = files.main;
  ASSERT_TRUE(ApplyWal(image, files.wal, scan));
  EXPECT_EQ(RowsOfImage(image), kCommits);
  EXPECT_EQ(RowsSqliteReads(files), kCommits);
}

TEST_F(WriteAheadLogTest, NoLogHoldsNothing) {
  for (const std::string& wal : {std::string(), std::string(20, 'x')}) {
    const WalScan scan = ScanWal(wal);
    EXPECT_FALSE(scan.hasHeader);
    EXPECT_EQ(scan.keptFrames, 0u);
    EXPECT_FALSE(scan.Damaged()) << scan.damage;
  }
}

// Each case spoils a log whose last kCommits frames are one commit each. What a crash leaves (a
// torn or cut last frame) loses nothing committed; a bad frame with whole commits after it is
// damage. Whatever the case, what the scan keeps is what SQLite's recovery keeps.
TEST_F(WriteAheadLogTest, DamageIsAWholeCommitAfterABadFrame) {
  const Written sound = Write();
  const std::size_t frames = (sound.wal.size() - kHeader) / (kFrameHeader + kPage);
  const std::size_t lastCommit = frames - 1;
  const std::size_t thirdCommit = frames - kCommits + 2;  // leaves two whole commits after it
  struct Case {
    const char* name;
    std::function<void(std::string&)> spoil;
    bool damaged;
    int rowsKept;
  };
  const Case cases[] = {
      {"a byte of the last frame's page",
       [&](std::string& wal) { wal[FrameAt(lastCommit) + kFrameHeader + 100] ^= 1; }, false,
       kCommits - 1},
      {"the last frame cut short",
       [&](std::string& wal) { wal.resize(FrameAt(lastCommit) + kFrameHeader + 10); }, false,
       kCommits - 1},
      {"a byte of an earlier frame's page",
       [&](std::string& wal) { wal[FrameAt(thirdCommit) + kFrameHeader + 100] ^= 1; }, true, 2},
      {"an earlier frame's salt", [&](std::string& wal) { wal[FrameAt(thirdCommit) + 9] ^= 1; },
       true, 2},
      {"the header's checksum", [](std::string& wal) { wal[25] ^= 1; }, true, kNoTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Written spoilt = sound;
    c.spoil(spoilt.wal);
    const WalScan scan = ScanWal(spoilt.wal);
    EXPECT_EQ(scan.Damaged(), c.damaged) << scan.damage;
    if (c.damaged) {
      EXPECT_NE(scan.damage, "");
    }
    std::string image = spoilt.main;
    ASSERT_TRUE(ApplyWal(image, spoilt.wal, scan));
    EXPECT_EQ(RowsSqliteReads(spoilt), c.rowsKept);
    EXPECT_EQ(RowsOfImage(image), c.rowsKept);
  }
}

TEST_F(WriteAheadLogTest, DamageCountsTheCommitsRecoveryDrops) {
  Written files = Write();
  const std::size_t frames = (files.wal.size() - kHeader) / (kFrameHeader + kPage);
  files.wal[FrameAt(frames - kCommits) + kFrameHeader] ^= 1;  // the first insert's frame
  const WalScan scan = ScanWal(files.wal);
  EXPECT_EQ(scan.droppedCommits, static_cast<std::size_t>(kCommits - 1));
  EXPECT_EQ(scan.firstBadFrame, frames - kCommits + 1);
}

// After a checkpoint the next commit writes the log from its start again with new salts; the
// frames of the older generation beyond it are not this log's, and not damage.
TEST_F(WriteAheadLogTest, OlderFramesAfterARestartAreNotDamage) {
  const Written files = Write([](sqlite3* db) {
    Exec(db, "PRAGMA wal_checkpoint(RESTART)");
    Exec(db, "INSERT INTO t VALUES(100)");
  });
  const WalScan scan = ScanWal(files.wal);
  EXPECT_FALSE(scan.Damaged()) << scan.damage;
  EXPECT_EQ(scan.keptFrames, 1u);
  std::string image = files.main;
  ASSERT_TRUE(ApplyWal(image, files.wal, scan));
  EXPECT_EQ(RowsOfImage(image), kCommits + 1);
  EXPECT_EQ(RowsSqliteReads(files), kCommits + 1);
}

TEST_F(WriteAheadLogTest, LogOfAnotherPageSizeIsNotApplied) {
  const Written files = Write();
  std::string other = files.main;
  other[16] = 0x20;  // 8192
  other[17] = 0x00;
  const std::string before = other;
  EXPECT_FALSE(ApplyWal(other, files.wal, ScanWal(files.wal)));
  EXPECT_EQ(other, before);
}

}  // namespace
}  // namespace platform
