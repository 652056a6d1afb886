// Saving when the disk will not take it: a full disk (a growth limit on the database, and a
// small filesystem where the machine allows one), one value too large to ever fit, and a save
// folder that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
using State = SettingsStore::SaveHealth::State;

// Log lines at level that contain text.
std::size_t CountLines(const Log& log, LogLevel level, std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(log.Lines().begin(), log.Lines().end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
      }));
}

class SettingsStoreSavingTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.SetEchoOff(); }

  std::unique_ptr<SettingsStore> OpenExpecting(Status expected) {
    auto result = SettingsStore::Open(folder_, &log_);
    EXPECT_EQ(result.status, expected) << result.message;
    return std::move(result.store);
  }

  testsupport::TestFolder root_{"store-saving"};
  const fs::path folder_ = root_ / "save";
  Log log_;
};

// The disk fills: the changes stay in memory, a frame's commit retries at most once per
// retryInterval, a commit asked for at once tries at once, and the first failure and the
// recovery are logged once each. What is saved in the end is the last frame, whole.
TEST_F(SettingsStoreSavingTest, FullDiskKeepsChangesAndRetriesOnASchedule) {
  auto store = OpenExpecting(Status::Created);
  store->SetInt("Money", 1);
  ASSERT_TRUE(store->CommitFrame(0.0));
  store->SetGrowthLimit(0);

  // Each frame changes many small values, more than fit in the pages the file has: nothing
  // in it is large enough to be held back, so it is saved whole or not at all.
  const auto writeFrame = [&store](int frame) {
    store->SetInt("Money", frame);
    for (int i = 0; i < 400; ++i) {
      store->SetInt("WEAPON_ATTRIBUTE_" + std::to_string(i), frame);
    }
  };
  struct Frame {
    double realTime;
    bool spaceFreed;  // the limit is lifted before this frame
    bool saved;
  };
  const Frame frames[] = {
      {0.1, false, false},  // fails: the first failure, the next try is due at 1.1
      {0.5, false, false},  // not due: no try
      {1.1, false, false},  // due, fails again
      {1.5, true, false},   // space is back, but the next try is not due until 2.1
      {2.1, true, true},    // due: saved
  };
  int number = 0;
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.realTime);
    if (frame.spaceFreed) {
      store->SetGrowthLimit(std::nullopt);
    }
    writeFrame(++number);
    EXPECT_EQ(store->CommitFrame(frame.realTime), frame.saved);
    EXPECT_EQ(store->HasPendingChanges(), !frame.saved);
    EXPECT_EQ(store->Health().state, frame.saved ? State::Ok : State::Failing);
    if (!frame.saved) {
      EXPECT_EQ(store->Health().reason, "database or disk is full");
      EXPECT_EQ(store->SaveProblem(),
                "Progress is not being saved: database or disk is full; the game keeps trying.");
    } else {
      EXPECT_EQ(store->SaveProblem(), "");
    }
  }
  EXPECT_EQ(CountLines(log_, LogLevel::Error, "failed"), 1u);
  EXPECT_EQ(CountLines(log_, LogLevel::Info, "works again"), 1u);

  // A commit asked for at once (scene change, exit) does not wait for the schedule.
  store->SetGrowthLimit(0);
  writeFrame(++number);
  EXPECT_FALSE(store->CommitFrame(3.0));
  store->SetGrowthLimit(std::nullopt);
  EXPECT_TRUE(store->CommitNow(3.1));
  EXPECT_EQ(CountLines(log_, LogLevel::Error, "failed"), 2u);

  store.reset();
  auto reopened = OpenExpecting(Status::Opened);
  EXPECT_EQ(reopened->Entries().size(), 401u);
  EXPECT_EQ(reopened->GetInt("Money"), number);
  EXPECT_EQ(reopened->GetInt("WEAPON_ATTRIBUTE_399"), number);
}

// One text larger than the disk will ever take would hold back every other key for good, as
// a transaction is all or nothing. After repeated failures it is left queued and the rest is
// saved every frame; when it fits again it is saved too.
TEST_F(SettingsStoreSavingTest, OneValueThatDoesNotFitHoldsBackOnlyItself) {
  auto store = OpenExpecting(Status::Created);
  store->SetInt("Money", 0);
  ASSERT_TRUE(store->CommitFrame(0.0));
  store->SetGrowthLimit(0);
  const std::string huge(std::size_t{256} * 1024, 'h');
  store->SetString("PromotionCache", huge);
  store->SetInt("Money", 10);
  EXPECT_FALSE(store->CommitFrame(0.1));
  EXPECT_EQ(store->SaveProblem(),
            "Progress is not being saved: database or disk is full; the game keeps trying.");
  EXPECT_FALSE(store->CommitFrame(1.1));  // the second failure: the huge value is held back
  EXPECT_EQ(store->SaveProblem(),
            "Progress is only partly saved: database or disk is full; the game keeps trying.");
  EXPECT_EQ(CountLines(log_, LogLevel::Warning, "holding back the value of 262144 bytes"), 1u);
  // Frames between tries still save everything else.
  store->SetInt("Money", 20);
  store->SetInt("Gold", 3);
  EXPECT_FALSE(store->CommitFrame(1.2));
  EXPECT_TRUE(store->HasUnsavedChanges());
  // The next try fails with nothing else left to save: it stays held back.
  EXPECT_FALSE(store->CommitFrame(2.2));
  EXPECT_EQ(store->SaveProblem(),
            "Progress is only partly saved: database or disk is full; the game keeps trying.");
  store.reset();  // its close cannot save the huge value either
  EXPECT_TRUE(log_.Contains("changes not saved at close"));

  auto reopened = OpenExpecting(Status::Opened);
  EXPECT_EQ(reopened->GetInt("Money"), 20);
  EXPECT_EQ(reopened->GetInt("Gold"), 3);
  EXPECT_FALSE(reopened->HasKey("PromotionCache"));

  // Once it fits, it goes with the next try.
  reopened->SetGrowthLimit(0);
  reopened->SetString("PromotionCache", huge);
  reopened->SetInt("Money", 30);
  EXPECT_FALSE(reopened->CommitFrame(0.0));
  EXPECT_FALSE(reopened->CommitFrame(1.0));
  EXPECT_EQ(reopened->Health().state, State::Failing);
  reopened->SetGrowthLimit(std::nullopt);
  EXPECT_TRUE(reopened->CommitFrame(2.0));
  EXPECT_EQ(reopened->Health().state, State::Ok);
  reopened.reset();
  EXPECT_EQ(OpenExpecting(Status::Opened)->GetString("PromotionCache"), huge);
}

// Counters and flags are never split from each other: a frame of small values that does not
// fit stays queued whole, however often it fails.
TEST_F(SettingsStoreSavingTest, SmallValuesAreNeverSplitFromEachOther) {
  auto store = OpenExpecting(Status::Created);
  store->SetInt("Money", 0);
  ASSERT_TRUE(store->CommitFrame(0.0));
  store->SetGrowthLimit(0);
  for (int i = 0; i < 3000; ++i) {
    store->SetInt("WEAPON_ATTRIBUTE_" + std::to_string(i), i);
  }
  store->SetInt("Money", 99);
  for (int attempt = 0; attempt < 5; ++attempt) {
    EXPECT_FALSE(store->CommitFrame(attempt * 1.0));
  }
  EXPECT_EQ(store->SaveProblem(),
            "Progress is not being saved: database or disk is full; the game keeps trying.");
  store.reset();
  auto reopened = OpenExpecting(Status::Opened);
  EXPECT_EQ(reopened->GetInt("Money"), 0);
  EXPECT_EQ(reopened->Entries().size(), 1u);
}

// The same on a filesystem that really fills up, where the machine lets a test mount one.
TEST_F(SettingsStoreSavingTest, SmallFilesystemThatFillsUp) {
  fs::create_directories(folder_);
  const std::optional<std::string> report =
      storetest::WithMount(folder_, storetest::Mount::SmallDisk, [this] {
        std::string out;
        const auto note = [&out](const std::string& line) { out += line + "\n"; };
        {
          auto store = SettingsStore::Open(folder_, &log_).store;
          store->SetInt("Money", 1);
          note("first commit " + std::to_string(store->CommitFrame(0.0)));
          // Fill what is left of the disk.
          const fs::path filler = folder_ / "filler";
          storetest::WriteBytes(filler, std::string(storetest::kSmallDiskBytes, 'f'));
          const std::string huge(std::size_t{128} * 1024, 'h');
          store->SetString("Cache", huge);
          store->SetInt("Money", 2);
          const bool whenFull = store->CommitFrame(0.1);
          note("full disk " + std::to_string(whenFull) + " " + store->Health().reason);
          fs::remove(filler);
          note("not due " + std::to_string(store->CommitFrame(0.2)));
          const bool whenDue = store->CommitFrame(1.2);
          note("due " + std::to_string(whenDue) + " " + store->SaveProblem());
        }
        auto reopened = SettingsStore::Open(folder_, &log_).store;
        note("reopened " + std::to_string(reopened->GetInt("Money")) + " " +
             std::to_string(reopened->GetString("Cache").size()));
        note("failures logged " + std::to_string(CountLines(log_, LogLevel::Error, "failed")));
        return out;
      });
  if (!report) {
    GTEST_SKIP() << "this machine gives a test no filesystem of its own";
  }
  EXPECT_EQ(*report,
            "first commit 1\n"
            "full disk 0 database or disk is full\n"
            "not due 0\n"
            "due 1 \n"
            "reopened 2 131072\n"
            "failures logged 1\n");
}

// A save whose folder cannot be written: what it holds is read (from its log too, which SQLite
// itself cannot read there), the game runs, and it is said loudly once that nothing will be
// kept. Nothing in the folder changes. Something in the way that cannot be moved aside stops
// the open.
TEST_F(SettingsStoreSavingTest, ReadOnlyFolderIsReadAndKeepsNothing) {
  // A writer that dies leaves its last commit in the log only.
  ASSERT_EQ(storetest::InChild([this] {
              auto store = SettingsStore::Open(folder_).store;
              store->checkpointInterval = 1e9;
              store->SetInt("Money", 250);
              store->SetString("Name", "Sniper");
              if (!store->CommitFrame(0.0)) return 1;
              _exit(0);
              return 0;
            }),
            0);
  const fs::path blocked = root_ / "blocked";
  fs::create_directories(blocked / SettingsStore::kFileName);
  const auto listing = [this] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
      files.emplace_back(entry.path().string(),
                         entry.is_regular_file() ? storetest::ReadBytes(entry.path()) : "");
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = listing();

  const std::optional<std::string> report =
      storetest::WithMount(root_.path(), storetest::Mount::ReadOnly, [this, &blocked] {
        std::string out;
        const auto note = [&out](const std::string& line) { out += line + "\n"; };
        auto result = SettingsStore::Open(folder_, &log_);
        note("status " + std::to_string(result.status == Status::ReadOnly));
        note("read " + std::to_string(result.store->GetInt("Money")) + " " +
             result.store->GetString("Name"));
        note("problem " + result.store->SaveProblem());
        note("logged " +
             std::to_string(CountLines(log_, LogLevel::Error, "but progress will not be kept")));
        result.store->SetInt("Money", 999);
        const bool committed = result.store->CommitFrame(0.0);
        note("commit " + std::to_string(committed) + " unsaved " +
             std::to_string(result.store->HasUnsavedChanges()));
        note("second " + std::to_string(SettingsStore::Open(folder_).status == Status::Locked));
        auto stuck = SettingsStore::Open(blocked, &log_);
        note("blocked " + std::to_string(stuck.status == Status::Failed) + " " +
             std::to_string(stuck.message.find("is a directory") != std::string::npos));
        return out;
      });
  if (!report) {
    GTEST_SKIP() << "this machine gives a test no read-only mount of its own";
  }
  EXPECT_EQ(*report,
            "status 1\n"
            "read 250 Sniper\n"
            "problem Progress will not be kept: the save folder cannot be written.\n"
            "logged 1\n"
            "commit 1 unsaved 1\n"
            "second 1\n"
            "blocked 1 1\n");
  EXPECT_EQ(listing(), before);
}

// A store that fell back to memory says so too, and counts what it was given as unsaved.
TEST_F(SettingsStoreSavingTest, FallbackInMemoryKeepsNothingAndSaysSo) {
  storetest::WriteBytes(root_ / "file", "a regular file");
  auto result = SettingsStore::Open(root_ / "file" / "sub", &log_);
  ASSERT_EQ(result.status, Status::Failed);
  EXPECT_EQ(result.store->Health().state, State::ReadOnly);
  EXPECT_EQ(result.store->SaveProblem(),
            "Progress will not be kept: the save folder cannot be used.");
  EXPECT_FALSE(result.store->HasUnsavedChanges());
  result.store->SetInt("Money", 5);
  EXPECT_TRUE(result.store->CommitFrame());
  EXPECT_TRUE(result.store->HasUnsavedChanges());

  auto memory = SettingsStore::InMemory();
  memory->SetInt("Money", 5);
  EXPECT_TRUE(memory->CommitFrame());
  EXPECT_FALSE(memory->HasUnsavedChanges());
  EXPECT_EQ(memory->SaveProblem(), "");
}

}  // namespace
}  // namespace platform
