/*
 * Keeps the event bus's entries and finds them by name. Entries sit in eventDict in the order they
 * were added, while index is an open-addressed hash table that leads from a name's hash to a
 * position there. CheckAdd creates missing entries and keeps the two in step; Lookup reads both.
 * CheckAdd and CheckRemove compare argument lists by the address of their signature object and
 * throw EventSignatureError when they differ.
 */
#include "core/events/EventManager.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Replaces {0}, {1} and so on with the value at that index: "[{2}]" with "int" as the third value
// gives "[int]". An index past the list is copied as it stands, and so is a character below '0',
// which wraps to a huge index. Inserted values are not scanned again.
std::string Format(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '0');
      if (index < values.size()) {
        out.append(values.begin()[index]);
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

constexpr std::string_view kAddError =
    "trying to add incorrect eventCode Is {0}  need Listener eventCode Is {1} , given listener "
    "eventCode Is {2}.";
constexpr std::string_view kRemoveError =
    "trying to remove incorrect eventCode Is {0}  need Listener eventCode Is {1} , given "
    "listener eventCode Is {2}.";
constexpr std::string_view kTriggerError0 =
    "triggerEvnet {0} error : eventCode of parameters are not match.";
constexpr std::string_view kTriggerError1 =
    "triggerEvnet {0} error : eventCode of parameters are not match. Needed type {1}, given p1 "
    "type {2}.";
constexpr std::string_view kTriggerError2 =
    "triggerEvnet {0} error : eventCode of parameters are not match. Needed type{1}, given p1 p2 "
    "type [{2}], [type{3}].";
constexpr std::string_view kTriggerError3 =
    "triggerEvnet {0} error : eventCode of parameters are not match. Needed type{1}, given p1 p2 "
    "p3 type [{2}], [type{3}], [type{4}].";

}  // namespace

std::string EventManager::Entry::CallbackTypeName() const {
  // Without a chain there is no signature to name.
  return chain_ ? chain_->signature->callbackName() : std::string();
}

// Event names are short, and the standard hash plus the prime-modulo bucket step of
// std::unordered_map cost more than the listeners of a typical publication. This hash reads
// at most three independent words (the first, middle and last eight bytes, which cover names
// up to 24 characters whole); names that share all three only share a probe sequence, since
// the full name is still compared.
std::uint64_t EventManager::HashName(std::string_view eventCode) {
  constexpr std::uint64_t kMixA = 0xFF51AFD7ED558CCDull;
  constexpr std::uint64_t kMixB = 0xC4CEB9FE1A85EC53ull;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  const char* data = eventCode.data();
  const std::size_t size = eventCode.size();
  const auto load = [data](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, data + at, sizeof word);
    return word;
  };
  std::uint64_t first = 0, middle = 0, last = 0;
  if (size >= kWord) {
    first = load(0);
    // The three reads overlap on shorter names: with 20 characters they cover bytes 0 to 7, 6 to
    // 13 and 12 to 19.
    middle = load(size / 2 - kWord / 2);
    last = load(size - kWord);
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      // The cast to unsigned char keeps a byte above 127 from sign-extending over the other bytes.
      first |= std::uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
    }
  }
  std::uint64_t h = (first ^ size) * kMixA + (middle ^ (last >> 7)) * kMixB + last;
  // Multiplication carries differences only upwards, so the shifts bring high bits down to the low
  // ones, which choose the starting slot and form the short hash.
  h ^= h >> 32;
  h *= kMixA;
  return h ^ (h >> 29);
}

namespace {

// Word-wise equality of two names; a library memcmp call costs more than the comparison
// itself at these lengths.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  const std::size_t size = a.size();
  if (size < sizeof(std::uint64_t)) {
    // Too short for a whole-word read, which would run past the end.
    return a == b;
  }
  const auto differs = [&](std::size_t at) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + at, sizeof x);
    std::memcpy(&y, b.data() + at, sizeof y);
    return x != y;
  };
  for (std::size_t i = 0; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
    if (differs(i)) {
      return false;
    }
  }
  // Covers the tail by overlapping the loop's last word: for 20 characters the loop compares bytes
  // 0 to 15 and this compares 12 to 19.
  return !differs(size - sizeof(std::uint64_t));
}

}  // namespace

const EventManager::Entry* EventManager::FindEntry(std::string_view eventCode) const {
  return Lookup(eventCode);
}

const EventManager::Entry* EventManager::Lookup(std::string_view eventCode) const {
  // With no slots the mask below would wrap to all ones and the probe would read outside the
  // table.
  if (index.empty()) {
    return nullptr;
  }
  const std::uint64_t h = HashName(eventCode);
  const auto shortHash = static_cast<std::uint32_t>(h);
  // Masking stands in for a modulo only while the slot count is a power of two; CheckAdd starts at
  // 16 and doubles.
  const std::size_t mask = index.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const IndexSlot& slot = index[i];
    // InsertIndex would have used this free slot, so the name is absent. Freeing a single slot
    // would therefore hide names placed beyond it.
    if (slot.position == 0) {
      return nullptr;
    }
    // Rejects most other names without touching eventDict.
    if (slot.hash != shortHash) {
      continue;
    }
    const NamedEntry& named = eventDict[slot.position - 1];
    if (SameName(named.eventCode, eventCode)) {
      return &named.entry;
    }
  }
}

// Needs a free slot, or the loop would not end, and a name not yet indexed, as duplicates are not
// checked here.
void EventManager::InsertIndex(std::size_t position) {
  const std::uint64_t h = HashName(eventDict[position].eventCode);
  const std::size_t mask = index.size() - 1;
  std::size_t i = h & mask;
  while (index[i].position != 0) {
    i = (i + 1) & mask;
  }
  // Stored as position + 1, because 0 marks a free slot.
  index[i] = IndexSlot{static_cast<std::uint32_t>(position + 1), static_cast<std::uint32_t>(h)};
}

void EventManager::Reindex(std::size_t slotCount) {
  // A new slot count changes the mask and with it the starting slots, so each entry is placed
  // again.
  index.assign(slotCount, IndexSlot{});
  for (std::size_t position = 0; position < eventDict.size(); ++position) {
    InsertIndex(position);
  }
}

void EventManager::Clear() {
  eventDict.clear();
  // Slots left behind would point at entries that are gone.
  index.clear();
}

EventManager::Entry& EventManager::CheckAdd(std::string_view eventCode,
                                            const EventSignature& given) {
  Entry* entry = Lookup(eventCode);
  if (!entry) {
    eventDict.push_back(NamedEntry{std::string(eventCode), Entry()});
    // Kept at most half full, so probes stay short and always end at a free slot.
    constexpr std::size_t kMinimumSlots = 16;
    // The new entry is already counted: the 9th gives 18 > 16, so the table grows to 32 slots and
    // Reindex places the new entry with the rest.
    if (eventDict.size() * 2 > index.size()) {
      Reindex(std::max(kMinimumSlots, index.size() * 2));
    } else {
      InsertIndex(eventDict.size() - 1);
    }
    entry = &eventDict.back().entry;
  }
  // An entry without a chain has no argument list to match, so it accepts any signature.
  if (entry->chain_ && entry->chain_->signature != &given) {
    throw EventSignatureError(Format(
        kAddError, {eventCode, entry->chain_->signature->callbackName(), given.callbackName()}));
  }
  return *entry;
}

bool EventManager::CheckRemove(std::string_view eventCode, const EventSignature& given) const {
  const Entry* entry = Lookup(eventCode);
  // Nothing to remove is not an error. A true result says only that the signature fits, not that
  // the listener is present.
  if (!entry || !entry->chain_) {
    return false;
  }
  if (entry->chain_->signature != &given) {
    throw EventSignatureError(Format(
        kRemoveError, {eventCode, entry->chain_->signature->callbackName(), given.callbackName()}));
  }
  return true;
}

void EventManager::ThrowTriggerError(std::string_view eventCode, const EventSignature& held,
                                     const EventSignature& given) {
  const std::string heldName = held.callbackName();
  std::string arguments[3];
  for (std::size_t i = 0; i < given.arity && i < 3; ++i) {
    arguments[i] = given.argumentName(i);
  }
  // The message follows the arguments given, not those held: one int published to a
  // Callback<float, bool> event uses kTriggerError1, with "int" as {2}.
  switch (given.arity) {
    case 0:
      throw EventSignatureError(Format(kTriggerError0, {eventCode}));
    case 1:
      throw EventSignatureError(Format(kTriggerError1, {eventCode, heldName, arguments[0]}));
    case 2:
      throw EventSignatureError(
          Format(kTriggerError2, {eventCode, heldName, arguments[0], arguments[1]}));
    default:
      throw EventSignatureError(
          Format(kTriggerError3, {eventCode, heldName, arguments[0], arguments[1], arguments[2]}));
  }
}
