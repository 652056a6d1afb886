// Purchases of every kind are whole frames on disk: the run commits nothing that splits a
// frame, and a save left by kill -9 at any moment of them is one of the run's frames. A few of
// the trials tools/sniper_save_faults runs by the thousand; damage to the closed save too.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "SaveFaultTrials.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class PurchaseKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reference = savefaults::RunReference(root.path() / "reference", SNIPER_ASSETS_DIR);
    ASSERT_EQ(reference.status, 0) << reference.transcript;
  }

  testsupport::TestFolder root{"purchase-kill"};
  savefaults::Reference reference;
};

TEST_F(PurchaseKillTest, EveryPurchaseLandsInItsFramesCommit) {
  // Two weapons, supplies and three upgrade steps bought; a sign-in day and two spins paid.
  std::size_t bought = 0;
  for (std::size_t at = reference.transcript.find("\nbought\n"); at != std::string::npos;
       at = reference.transcript.find("\nbought\n", at + 1)) {
    ++bought;
  }
  EXPECT_EQ(bought, 6u) << reference.transcript;
  EXPECT_EQ(reference.splitCommits, 0);
  EXPECT_GT(reference.states.size(), 8u);
}

TEST_F(PurchaseKillTest, AKilledGameLeavesAWholeFrame) {
  constexpr int kTrials = 24;
  for (int trial = 0; trial < kTrials; ++trial) {
    const double delay = reference.seconds * 1.05 * (trial + 0.5) / kTrials;
    SCOPED_TRACE(delay);
    EXPECT_EQ(savefaults::KillTrial(reference, root.path() / "kill", SNIPER_ASSETS_DIR, delay),
              savefaults::KillOutcome::WholeFrame);
  }
}

// A changed bit is found and the backup's values taken, or it touched nothing that is read; a
// cut at any page boundary comes back whole from the backup.
TEST_F(PurchaseKillTest, DamageToTheClosedSaveNeverChangesItsValues) {
  const savefaults::Entries& written = reference.states.back();
  std::mt19937_64 random(7);
  for (int trial = 0; trial < 30; ++trial) {
    const savefaults::DamageOutcome outcome =
        savefaults::FlipTrial(written, root.path() / "flip", random);
    EXPECT_TRUE(outcome == savefaults::DamageOutcome::Unchanged ||
                outcome == savefaults::DamageOutcome::Recovered)
        << "flip trial " << trial << ": " << static_cast<int>(outcome);
  }
  savefaults::MakeClosedSave(written, root.path() / "cut");
  const std::size_t size = fs::file_size(root.path() / "cut" / platform::SettingsStore::kFileName);
  for (const std::size_t length : savefaults::CutLengths(size, 4096)) {
    EXPECT_EQ(savefaults::CutTrial(written, root.path() / "cut", length),
              savefaults::DamageOutcome::Recovered)
        << "cut to " << length;
  }
}

}  // namespace
