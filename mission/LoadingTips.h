#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AssetReader.h"

// The tips the mission's loading panel draws from, read from assets/mission/tips.json:
//   {"tips": ["Tips: ...", ...]}
// At least one tip; each a text of 1 to kMaxLength characters. No other key is allowed.
struct LoadingTips {
  static constexpr std::string_view kFile = "mission/tips.json";  // in the assets folder
  static constexpr std::size_t kMaxLength = 200;

  std::vector<std::string> tips;

  [[nodiscard]] static platform::AssetResult<LoadingTips> Load(const std::filesystem::path& file);
  [[nodiscard]] static platform::AssetResult<LoadingTips> Parse(std::string_view text,
                                                                std::string_view source);
};
