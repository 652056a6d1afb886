/*
 * Keeps a bounded log of advertising activity in memory, each entry stamped with the frame and
 * time scale at which it was added. Queries scan the whole log, and one name table turns kinds
 * into text and back.
 */
#include "services/AdJournal.h"

#include <algorithm>

#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"

namespace {

// Both conversions below read this table, so a new Kind needs a row here.
constexpr platform::EnumName<AdJournal::Kind> kKindNames[] = {
    {AdJournal::Kind::Request, "request"},   {AdJournal::Kind::Load, "load"},
    {AdJournal::Kind::Show, "show"},         {AdJournal::Kind::Event, "event"},
    {AdJournal::Kind::Callback, "callback"},
};

}  // namespace

void AdJournal::Add(const platform::Engine& engine, Kind kind, std::string call,
                    std::optional<bool> value) {
  const platform::Time& time = engine.GetTime();
  entries_.push_back({time.frameCount, kind, std::move(call), value, time.timeScale});
  // Each call adds one entry, so dropping one is enough: the 4097th pushes out the oldest.
  if (entries_.size() > kMaxEntries) {
    entries_.pop_front();
  }
}

// Returns copies, which later Add or Clear calls leave untouched.
std::vector<AdJournal::Entry> AdJournal::Of(Kind kind) const {
  std::vector<Entry> found;
  std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(found),
               [kind](const Entry& e) { return e.kind == kind; });
  return found;
}

std::size_t AdJournal::Count(Kind kind, std::string_view call) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [kind, call](const Entry& e) { return e.kind == kind && e.call == call; }));
}

std::string_view AdJournalKindName(AdJournal::Kind kind) {
  return platform::NameOf(kKindNames, kind);
}

std::optional<AdJournal::Kind> ParseAdJournalKind(std::string_view text) {
  return platform::ValueOf(kKindNames, text);
}
