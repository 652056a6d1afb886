// A save damaged after it was written: rows whose checksum fails, files cut short, the save
// deleted or replaced under a running game, and the backup each comes back from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"
#include "support/TestFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Status = SettingsStore::OpenStatus;
using Entries = std::vector<std::pair<std::string, SettingsStore::Value>>;
using storetest::ReadBytes;
using storetest::WriteBytes;

constexpr std::size_t kPageSize = 4096;

class SettingsStoreRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.SetEchoOff(); }

  SettingsStore::OpenResult Open() { return SettingsStore::Open(folder_, &log_); }
  [[nodiscard]] fs::path DbPath() const { return folder_ / SettingsStore::kFileName; }
  [[nodiscard]] fs::path BackupPath() const { return folder_ / SettingsStore::kBackupFileName; }

  // A save of every value type, closed cleanly (so its backup is made); what it holds.
  Entries MakeSave() {
    auto store = SettingsStore::Open(folder_).store;
    for (int i = 0; i < 40; ++i) {
      store->SetInt("Count" + std::to_string(i), 1000 + i);
    }
    store->SetFloat("Sensivity", 0.5f);
    store->SetString("weapon", "1000000001000");
    store->SetInt("PlayerMoney", 123456);
    EXPECT_TRUE(store->CommitFrame());
    Entries entries = store->Entries();
    store.reset();
    EXPECT_TRUE(fs::is_regular_file(BackupPath()));
    return entries;
  }

  testsupport::TestFolder root_{"store-recovery"};
  const fs::path folder_ = root_ / "save";
  Log log_;
};

// One changed bit in a row's key, type, value or checksum fails that row's check: it is named
// in the log, its value comes from the backup, and the save reads as it was written.
TEST_F(SettingsStoreRecoveryTest, AChangedBitInARowIsFoundAndTakenFromTheBackup) {
  struct Case {
    const char* name;
    std::string find;    // bytes of the row to change
    std::size_t offset;  // from the start of find
  };
  const Case cases[] = {
      {"in a key", "Sensivity", 8},
      {"in a text value", "1000000001000", 5},
      {"in the balance's key", "PlayerMoney", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    const Entries written = MakeSave();
    std::string bytes = ReadBytes(DbPath());
    const std::size_t at = bytes.rfind(c.find);
    ASSERT_NE(at, std::string::npos);
    bytes[at + c.offset] ^= 0x01;
    WriteBytes(DbPath(), bytes);
    ASSERT_EQ(storetest::QuerySql(DbPath(), "PRAGMA integrity_check"),
              std::vector<std::string>{"ok"})
        << "SQLite's own check does not see it";
    log_.Clear();

    auto result = Open();
    ASSERT_EQ(result.status, Status::Recovered) << result.message;
    EXPECT_NE(result.message.find("failed their checks"), std::string::npos) << result.message;
    EXPECT_TRUE(log_.Contains("failed its check"));
    EXPECT_EQ(result.store->Entries(), written);
    EXPECT_EQ(ReadBytes(result.movedAsidePath).size(), bytes.size());
    result.store.reset();
    auto again = Open();
    EXPECT_EQ(again.status, Status::Opened) << again.message;
    EXPECT_EQ(again.store->Entries(), written);
  }
}

// A row whose value does not fit its type (a text where an int belongs) is not left out in
// silence: the open says so.
TEST_F(SettingsStoreRecoveryTest, AValueOfTheWrongLayoutIsReported) {
  MakeSave();
  ASSERT_TRUE(fs::remove(BackupPath()));
  ASSERT_EQ(storetest::RunSql(DbPath(),
                              "UPDATE kv SET value = 'lots' WHERE key = "
                              "CAST('PlayerMoney' AS BLOB)"),
            "");
  auto result = Open();
  ASSERT_EQ(result.status, Status::Recovered) << result.message;
  EXPECT_TRUE(log_.Contains("the row of \"PlayerMoney\""));
  EXPECT_TRUE(log_.Contains("no backup holds it"));
  EXPECT_FALSE(result.store->HasKey("PlayerMoney"));
  EXPECT_EQ(result.store->GetInt("Count3"), 1003);
}

// A save cut short, at every page boundary and by one byte either side of it: none is taken
// as sound, and each comes back whole from the backup.
TEST_F(SettingsStoreRecoveryTest, EveryCutIsFoundAndTheBackupTakesItsPlace) {
  fs::remove_all(folder_);
  const Entries written = MakeSave();
  const std::string whole = ReadBytes(DbPath());
  ASSERT_EQ(whole.size() % kPageSize, 0u);
  std::vector<std::size_t> lengths = {0, 1, 99, whole.size() - 1};
  for (std::size_t page = 1; page * kPageSize < whole.size(); ++page) {
    lengths.push_back(page * kPageSize);
    lengths.push_back(page * kPageSize + 1);
  }
  const std::string backup = ReadBytes(BackupPath());
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    WriteBytes(DbPath(), whole.substr(0, length));
    auto result = Open();
    ASSERT_EQ(result.status, Status::Recovered) << result.message;
    EXPECT_NE(result.message.find("recovered from the backup of "), std::string::npos)
        << result.message;
    EXPECT_EQ(result.store->Entries(), written);
    EXPECT_EQ(ReadBytes(result.movedAsidePath), whole.substr(0, length));
    result.store.reset();
    fs::remove(result.movedAsidePath);
    WriteBytes(DbPath(), whole);
    WriteBytes(BackupPath(), backup);
  }
}

// Without a backup an empty file is a new store, as it always was; a cut one is moved aside.
TEST_F(SettingsStoreRecoveryTest, WithoutABackupACutSaveStartsFreshAndSaysSo) {
  fs::create_directories(folder_);
  WriteBytes(DbPath(), "");
  EXPECT_EQ(Open().status, Status::Created);
  fs::remove_all(folder_);
  MakeSave();
  ASSERT_TRUE(fs::remove(BackupPath()));
  const std::string whole = ReadBytes(DbPath());
  WriteBytes(DbPath(), whole.substr(0, whole.size() - 1));
  auto result = Open();
  ASSERT_EQ(result.status, Status::Recovered) << result.message;
  EXPECT_NE(result.message.find("cut to"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("started fresh"), std::string::npos) << result.message;
}

// The save deleted, renamed or replaced while the store holds it: the next commit makes it
// again from memory, says so in one line, and the save reads back whole after.
TEST_F(SettingsStoreRecoveryTest, ASaveTakenAwayWhileRunningIsMadeAgainFromMemory) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> takeAway;
    const char* said;
  };
  const Case cases[] = {
      {"deleted", [](const fs::path& db) { fs::remove(db); }, "was deleted or moved"},
      {"renamed", [](const fs::path& db) { fs::rename(db, db.string() + ".old"); },
       "was deleted or moved"},
      {"replaced",
       [](const fs::path& db) {
         fs::rename(db, db.string() + ".old");
         WriteBytes(db, "someone else's file");
       },
       "was replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    Entries written;
    {
      auto result = Open();
      SettingsStore& store = *result.store;
      store.SetInt("Before", 1);
      ASSERT_TRUE(store.CommitFrame());
      c.takeAway(DbPath());
      log_.Clear();
      store.SetInt("After", 2);
      ASSERT_TRUE(store.CommitFrame());
      EXPECT_TRUE(log_.Contains(c.said)) << c.name;
      EXPECT_TRUE(log_.Contains("made again from memory"));
      EXPECT_EQ(store.Health().state, SettingsStore::SaveHealth::State::Ok);
      store.SetInt("Later", 3);
      ASSERT_TRUE(store.CommitFrame());
      written = store.Entries();
    }
    auto reopened = Open();
    EXPECT_EQ(reopened.status, Status::Opened) << reopened.message;
    EXPECT_EQ(reopened.store->Entries(), written);
  }
}

// The backup is made at close and, during play, only by CommitNow once its interval passed.
TEST_F(SettingsStoreRecoveryTest, TheBackupIsMadeAtCloseAndOutsideTheFramesOnItsInterval) {
  auto store = Open().store;
  store->backupInterval = 60.0;
  // The backup's latest value of Money, from its log or its value table.
  const auto backupHolds = [&](int value) {
    const char* key = "CAST('Money' AS BLOB)";
    return fs::exists(BackupPath()) &&
           storetest::QuerySql(
               BackupPath(), std::string("SELECT value FROM (SELECT value, seq FROM changes WHERE "
                                         "key = ") +
                                 key + " UNION ALL SELECT value, -1 FROM kv WHERE key = " + key +
                                 ") ORDER BY seq DESC LIMIT 1") ==
               std::vector<std::string>{std::to_string(value)};
  };
  struct Step {
    double realTime;
    bool now;
    int money;
    bool expectBackedUp;
  };
  const Step steps[] = {
      {10.0, false, 1, false}, {70.0, false, 2, false},  // frames never back up
      {71.0, true, 3, true},                             // a pause or scene change does
      {80.0, true, 4, false},                            // not again within the interval
      {140.0, true, 5, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.realTime);
    store->SetInt("Money", step.money);
    ASSERT_TRUE(step.now ? store->CommitNow(step.realTime) : store->CommitFrame(step.realTime));
    EXPECT_EQ(backupHolds(step.money), step.expectBackedUp);
  }
  store->SetInt("Money", 6);
  ASSERT_TRUE(store->CommitFrame(141.0));
  store.reset();
  EXPECT_TRUE(backupHolds(6));
  // A save that has none (an older build's) gets one when closed, even unchanged.
  ASSERT_TRUE(fs::remove(BackupPath()));
  Open().store.reset();
  EXPECT_TRUE(backupHolds(6));
}

}  // namespace
}  // namespace platform
