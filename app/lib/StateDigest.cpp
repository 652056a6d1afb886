#include "app/lib/StateDigest.h"

#include <cstdio>
#include <variant>

#include "app/lib/Console.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::string Hash(const std::string& text) {
  std::uint64_t hash = kFnvOffset;
  for (const char c : text) {
    hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

std::string StoreText(const platform::SettingsStore& store) {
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
      text += " text " + std::get<std::string>(value);
    }
    text += '\n';
  }
  return text;
}

}  // namespace

StateDigest ComputeDigest(Console& console, std::map<std::string, std::string>* full) {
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
  hashed("store", StoreText(engine.GetStore()));
  // The console's own read-outs: what a developer inspecting the state would look at.
  hashed("player", console.Execute("kit player").text);
  hashed("enemies", console.Execute("kit enemies").text);
  hashed("mission", console.Execute("mission").text);
  return digest;
}

}  // namespace app
