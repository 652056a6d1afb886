#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Fwd.h"

// What one ad controller did, oldest first, so tests and the console can tell a placement
// that was asked for from an advertisement that was loaded, shown or paid out.
class AdJournal {
 public:
  // The last entries kept; older ones are dropped.
  static constexpr std::size_t kMaxEntries = 4096;

  enum class Kind : std::uint8_t {
    Request,   // a placement call into the controller (ShowInterstitial, ShowBanner, ...)
    Load,      // a load asked of the SDK
    Show,      // a show asked of the SDK
    Event,     // an SDK event handled
    Callback,  // a rewarded-video callback called, with its value
  };

  struct Entry {
    std::int64_t frame = 0;
    Kind kind = Kind::Request;
    std::string call;
    std::optional<bool> value;  // Callback only
    float timeScale = 1.0f;     // the game's time scale at that moment
  };

  // Records one entry stamped with the engine's frame and time scale.
  void Add(const platform::Engine& engine, Kind kind, std::string call,
           std::optional<bool> value = std::nullopt);
  void Clear() { entries_.clear(); }

  [[nodiscard]] const std::deque<Entry>& Entries() const { return entries_; }
  // The entries of one kind, oldest first.
  [[nodiscard]] std::vector<Entry> Of(Kind kind) const;
  // How many entries of that kind name that call.
  [[nodiscard]] std::size_t Count(Kind kind, std::string_view call) const;

 private:
  std::deque<Entry> entries_;
};

// "request", "load", "show", "event", "callback".
[[nodiscard]] std::string_view AdJournalKindName(AdJournal::Kind kind);
[[nodiscard]] std::optional<AdJournal::Kind> ParseAdJournalKind(std::string_view text);
