#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/GameConfig.h"
#include "platform/base/AssetReader.h"

// The prize ring of the lucky draw, as authored in economy/wheel.json: one tile per ring
// position, in ring order.
struct WheelPrizes {
  static constexpr const char* kFile = "economy/wheel.json";

  struct Tile {
    int itemIndex = 0;
    SignInGiftType giftType = SignInGiftType::Gold;
    int rewardNum = 0;
    int drawWeight = 5;
    int weapon = 0;  // catalogue id of a Gun prize; 0 otherwise
  };
  std::vector<Tile> tiles;

  // Reads and checks the ring: itemIndex 0 to n - 1 in order, weights of 0 or more, a weapon
  // of the catalogue (weaponCount entries) on every Gun tile and on no other.
  [[nodiscard]] static platform::AssetResult<WheelPrizes> Load(const std::filesystem::path& file,
                                                               std::size_t weaponCount);
};
