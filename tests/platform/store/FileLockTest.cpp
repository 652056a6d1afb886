/*
 * Checks that a FileLock keeps others out for as long as the object holding it lives, for single
 * files and for whole folders. Each test takes a lock in a temporary folder, then tries to take it
 * again from a second object and reads the outcome from GetFailure. Ownership follows the object
 * through moves, and failures to open are told apart from a lock in use.
 */
#include "platform/store/FileLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include "support/TestFolder.h"

namespace platform {
namespace {

using Failure = FileLock::Failure;

struct FileLockTest : ::testing::Test {
  testsupport::TestFolder folder{"file-lock"};
  const std::filesystem::path path = folder / "held.lock";
  const std::filesystem::path otherPath = folder / "other.lock";

  // Whether someone else holds the lock on at, found by trying to take it.
  [[nodiscard]] bool Taken(const std::filesystem::path& at) const {
    // If the lock is free, this takes it for a moment; the temporary lets go at the end of the
    // statement, so the probe leaves the path unlocked.
    return FileLock::Take(at).GetFailure() == Failure::InUse;
  }
};

TEST_F(FileLockTest, HeldUntilDestroyed) {
  {
    FileLock lock = FileLock::Take(path);
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_EQ(lock.GetFailure(), Failure::None);
    EXPECT_EQ(lock.ErrorNumber(), 0);

    // The refusal comes within one process, so the lock belongs to the object, not to the process
    // as a whole.
    FileLock second = FileLock::Take(path);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.GetFailure(), Failure::InUse);
  }
  EXPECT_FALSE(Taken(path));
  // Letting go leaves the file on disk.
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(FileLockTest, MovingHandsTheLockOnWithoutLettingItGo) {
  FileLock moved;
  {
    FileLock lock = FileLock::Take(path);
    moved = std::move(lock);
    EXPECT_FALSE(lock.IsHeld());  // NOLINT(bugprone-use-after-move): the moved-from state
  }
  EXPECT_TRUE(moved.IsHeld());
  EXPECT_TRUE(Taken(path));

  FileLock constructed(std::move(moved));
  EXPECT_TRUE(Taken(path));

  // Moving another lock over a held one lets the first go.
  constructed = FileLock::Take(otherPath);
  EXPECT_FALSE(Taken(path));
  EXPECT_TRUE(Taken(otherPath));
}

TEST_F(FileLockTest, FileThatCannotBeMadeIsNotLocked) {
  // Take makes the lock file but not the folder above it, hence ENOENT.
  FileLock lock = FileLock::Take(folder / "missing" / "held.lock");
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_EQ(lock.GetFailure(), Failure::CannotOpen);
  EXPECT_EQ(lock.ErrorNumber(), ENOENT);
}

// What is inside the folder does not matter: removing or replacing a file there, as a player
// cleaning up might, leaves the lock where it was.
TEST_F(FileLockTest, FolderLockHoldsWhateverHappensInside) {
  const std::filesystem::path inside = folder / "inside";
  std::filesystem::create_directories(inside);
  {
    FileLock lock = FileLock::TakeFolder(inside);
    ASSERT_TRUE(lock.IsHeld());
    // This deletes the locked folder itself. The lock stays with that folder, not with its name,
    // so the new one can be taken while the old lock is held.
    std::filesystem::remove_all(inside);
    std::filesystem::create_directories(inside);
    EXPECT_TRUE(FileLock::TakeFolder(inside).IsHeld()) << "a new folder of the same name is free";
  }
  FileLock first = FileLock::TakeFolder(inside);
  ASSERT_TRUE(first.IsHeld());
  for (const char* name : {"settings.db", "settings.db.lock", "anything"}) {
    const std::filesystem::path file = inside / name;
    // Locks on files inside are independent of the folder's, so each can be taken while first is
    // held.
    EXPECT_TRUE(FileLock::Take(file).IsHeld()) << name;
    std::filesystem::remove(file);
    FileLock second = FileLock::TakeFolder(inside);
    EXPECT_FALSE(second.IsHeld()) << name;
    EXPECT_EQ(second.GetFailure(), Failure::InUse) << name;
  }
}

TEST_F(FileLockTest, FolderThatIsNotThereOrNotAFolderIsNotLocked) {
  FileLock missing = FileLock::TakeFolder(folder / "missing");
  EXPECT_EQ(missing.GetFailure(), Failure::CannotOpen);
  EXPECT_EQ(missing.ErrorNumber(), ENOENT);
  // Taking the lock also creates path as a plain file, which gives TakeFolder something that is
  // not a folder.
  FileLock file = FileLock::Take(path);
  FileLock notFolder = FileLock::TakeFolder(path);
  EXPECT_EQ(notFolder.GetFailure(), Failure::CannotOpen);
  EXPECT_EQ(notFolder.ErrorNumber(), ENOTDIR);
}

}  // namespace
}  // namespace platform
