#pragma once

#include <map>
#include <string>

#include "app/lib/Recording.h"

namespace app {

class Console;

// The game's state in short named values, the same for the same state: the active scene, the
// number of objects, the store's values (committed and pending), the player (position, look,
// health, weapon and ammunition), the live enemies (positions, health, state) and the
// mission (state, time, counters). The larger parts are hashes; full, when given, receives
// each part's whole text, for saying what differs.
[[nodiscard]] StateDigest ComputeDigest(Console& console,
                                        std::map<std::string, std::string>* full = nullptr);

}  // namespace app
