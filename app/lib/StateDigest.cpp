/*
 * Turns the engine's present state into an ordered list of named values that a recording and its
 * replay can compare. ComputeDigest builds a text for each part, keeps the scene and object count
 * as they are and reduces the rest to 16 hex digits. Floats are printed with %a, which is exact,
 * so rounding hides no difference.
 */
#include "app/lib/StateDigest.h"

#include <cmath>
#include <cstdio>
#include <variant>

#include "app/lib/Console.h"
#include "kit/KitWorld.h"
#include "kit/basic/BasicEnemyAI.h"
#include "kit/basic/BasicEnemyHealth.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"

namespace app {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Fnv(std::string_view text) {
  std::uint64_t hash = kFnvOffset;
  for (const char c : text) {
    // The xor comes before the multiply, as FNV-1a requires. The cast stops bytes above 127 from
    // being sign-extended, which would make the hash depend on whether char is signed.
    hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
  }
  return hash;
}

std::string Hash(const std::string& text) {
  const std::uint64_t hash = Fnv(text);
  // Sixteen zero-padded digits and the terminator, so the hash has one length and is never empty.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

std::string StoreText(const platform::SettingsStore& store) {
  // This first line makes a commit show in the digest even when no value changes with it.
  std::string text = store.HasPendingChanges() ? "pending\n" : "committed\n";
  for (const auto& [key, value] : store.Entries()) {
    text += key;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      text += " int " + std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      char bits[40];
      std::snprintf(bits, sizeof bits, " float %a", static_cast<double>(*f));
      text += bits;
    } else {
      // Neither an int nor a float, so it must be a string: std::get throws if the variant holds
      // anything else.
      text += " text " + std::get<std::string>(value);
    }
    text += '\n';
  }
  return text;
}

std::string EnemiesText(platform::Engine& engine) {
  std::string text;
  char line[160];
  // The text follows the list's order, so the same enemies in another order give another hash.
  for (kit::EnemyAI* enemy : engine.Get<kit::KitWorld>().Enemies()) {
    const glm::vec3 at = enemy->transform().Position();
    text += enemy->gameObject().Name();
    std::snprintf(line, sizeof line, " %a %a %a", static_cast<double>(at.x),
                  static_cast<double>(at.y), static_cast<double>(at.z));
    text += line;
    if (const auto* health = enemy->gameObject().GetComponent<kit::basic::BasicEnemyHealth>()) {
      std::snprintf(line, sizeof line, " hp %a ", static_cast<double>(health->hitPoints));
      text += line;
      text += health->nameLabel;
    }
    // Another kind of AI adds no state here, only its name, position and any health.
    if (const auto* basic = dynamic_cast<const kit::basic::BasicEnemyAI*>(enemy)) {
      std::snprintf(line, sizeof line, " state %d sees %d", static_cast<int>(basic->State()),
                    basic->SeesTarget() ? 1 : 0);
      text += line;
    }
    text += '\n';
  }
  return text;
}

}  // namespace

std::uint16_t ShortHash(std::string_view text) {
  const std::uint64_t hash = Fnv(text);
  // Xors the four 16-bit quarters, so each bit of the hash counts: 0x0001000200030004 folds to
  // 0x0004.
  return static_cast<std::uint16_t>(hash ^ (hash >> 16) ^ (hash >> 32) ^ (hash >> 48));
}

// The player and mission parts hash console answers, so rewording those commands changes the
// digest and earlier recordings no longer match.
StateDigest ComputeDigest(Console& console, std::map<std::string, std::string>* full,
                          DigestCache* cache) {
  platform::Engine& engine = console.GetEngine();
  StateDigest digest;
  const auto plain = [&](const char* name, std::string value) {
    if (full) {
      (*full)[name] = value;
    }
    digest.emplace_back(name, std::move(value));
  };
  const auto hashed = [&](const char* name, const std::string& text) {
    if (full) {
      (*full)[name] = text;
    }
    digest.emplace_back(name, Hash(text));
  };
  plain("scene", engine.GetScenes().ActiveSceneName());
  plain("objects", std::to_string(engine.ObjectCount()));
  // The input as the frame latched it, so that input the game has not acted on yet counts too.
  std::string input;
  engine.Get<platform::TouchControls>().VisitLatched(
      [&input](std::string_view name, bool held) {
        if (held) {
          input.append(name).append(" held\n");
        }
      },
      [&input](std::string_view name, float raw) {
        // Negative zero equals 0.0f but has its sign bit set, so signbit keeps it apart from an
        // idle axis.
        if (raw != 0.0f || std::signbit(raw)) {
          char value[40];
          std::snprintf(value, sizeof value, " %a\n", static_cast<double>(raw));
          input.append(name).append(value);
        }
      });
  hashed("input", input);
  const platform::SettingsStore& store = engine.GetStore();
  // A caller who wants full needs the text itself, which the cache does not hold, so the cache is
  // neither read nor updated then.
  if (full || !cache) {
    hashed("store", StoreText(store));
  } else {
    // The pending flag is compared too because it is part of the hashed text. An empty hash marks
    // a cache that has not been filled.
    if (cache->store != &store || cache->changes != store.ChangeCount() ||
        cache->pending != store.HasPendingChanges() || cache->hash.empty()) {
      *cache = {&store, store.ChangeCount(), store.HasPendingChanges(), Hash(StoreText(store))};
    }
    digest.emplace_back("store", cache->hash);
  }
  // The console's own read-outs: what a developer inspecting the state would look at.
  hashed("player", console.Execute("kit player").text);
  // What `kit enemies` shows, but for its sight lines and distances, which follow from the
  // positions and the player's look and cost most of a frame's digest; exact floats.
  // A difference is shown as the console shows the enemies.
  if (full) {
    (*full)["enemies"] = console.Execute("kit enemies").text;
  }
  // Added directly, because hashed would replace the console's answer in full with this text.
  digest.emplace_back("enemies", Hash(EnemiesText(engine)));
  hashed("mission", console.Execute("mission").text);
  return digest;
}

}  // namespace app
