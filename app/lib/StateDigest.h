#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/lib/Recording.h"

namespace app {

class Console;

// The game's state in short named values, the same for the same state: the active scene, the
// number of objects, the store's values (committed and pending), the player (position, look,
// health, weapon and ammunition), the live enemies (positions, health, state) and the
// mission (state, time, counters). The larger parts are hashes; full, when given, receives
// each part's whole text, for saying what differs.
// 16 bits of a 64-bit FNV-1a hash of text, folded: a frame check's hash of a part.
[[nodiscard]] std::uint16_t ShortHash(std::string_view text);

// What a digest taken every frame keeps between frames: the store's part, made again only
// when the store changed.
struct DigestCache {
  const void* store = nullptr;
  std::uint64_t changes = 0;
  bool pending = false;
  std::string hash;
};

[[nodiscard]] StateDigest ComputeDigest(Console& console,
                                        std::map<std::string, std::string>* full = nullptr,
                                        DigestCache* cache = nullptr);

}  // namespace app
