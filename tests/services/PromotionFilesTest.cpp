#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/PromotionFiles.h"

namespace fs = std::filesystem;

namespace {

// A file is read into a buffer of its own size; one that turns out longer than its size said
// (as a file still being written, or /proc's, which all say 0) is still read to its end or
// refused past the limit.
TEST(PromotionFiles, ReadsWholeFilesAndRefusesThoseLongerThanTheLimit) {
  const fs::path folder = fs::path(::testing::TempDir()) / "promotion_files_test";
  fs::create_directories(folder);
  const std::string text(1000, 'x');
  std::ofstream(folder / "text.txt", std::ios::binary) << text;

  const PromotionFileRead whole = ReadPromotionFile(folder, "text.txt", 1000);
  ASSERT_TRUE(whole.bytes);
  EXPECT_EQ(*whole.bytes, text);
  EXPECT_FALSE(ReadPromotionFile(folder, "text.txt", 999).bytes);

  std::ifstream statusFile("/proc/self/status");
  const std::string status((std::istreambuf_iterator<char>(statusFile)),
                           std::istreambuf_iterator<char>());
  if (status.size() < 64 || fs::file_size("/proc/self/status") != 0) {
    GTEST_SKIP() << "no /proc file that understates its size";
  }
  const PromotionFileRead grown = ReadPromotionFile("/proc/self", "status", 1u << 20);
  ASSERT_TRUE(grown.bytes) << grown.problem;
  EXPECT_EQ(grown.bytes->substr(0, 5), status.substr(0, 5));
  EXPECT_GT(grown.bytes->size(), 63u);
  const PromotionFileRead tooLong = ReadPromotionFile("/proc/self", "status", 32);
  EXPECT_FALSE(tooLong.bytes);
  EXPECT_EQ(tooLong.problem, "is larger than 32 bytes");
  fs::remove_all(folder);
}

}  // namespace
