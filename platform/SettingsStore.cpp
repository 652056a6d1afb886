// Minimal in-memory store so the engine links until the SQLite-backed one lands.
#include "platform/SettingsStore.h"

namespace platform {

// Has no contents here, since the values live in values_.
struct SettingsStore::Db {};

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

// Path and log are ignored. The result reports Failed but still carries a working, empty store, so
// a caller can go on with settings that last as long as that object.
SettingsStore::OpenResult SettingsStore::Open(const std::filesystem::path&, Log*) {
  return {InMemory(), OpenStatus::Failed, "persistent store not built yet", {}};
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

// Points into values_, so the result must not be used after its key is deleted. Null means the key
// is absent.
const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Values are not converted between types: a key last written by SetFloat gives the default d here,
// just like a missing key. The other getters follow the same rule.
std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t d) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : d;
}
float SettingsStore::GetFloat(std::string_view key, float d) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : d;
}
std::string SettingsStore::GetString(std::string_view key, std::string_view d) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(d);
}
bool SettingsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }
// Replaces the old value together with its type, so a key holds one type at a time.
void SettingsStore::SetInt(std::string_view key, std::int32_t v) { values_[std::string(key)] = v; }
void SettingsStore::SetFloat(std::string_view key, float v) { values_[std::string(key)] = v; }
void SettingsStore::SetString(std::string_view key, std::string_view v) {
  values_[std::string(key)] = std::string(v);
}
void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting a missing key does nothing.
  if (it != values_.end()) values_.erase(it);
}
void SettingsStore::DeleteAll() { values_.clear(); }
std::vector<std::pair<std::string, SettingsStore::Value>> SettingsStore::Entries() const {
  std::vector<std::pair<std::string, Value>> all(values_.begin(), values_.end());
  // Sorted by key, so the order of the copy does not depend on how values_ keeps its entries.
  std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return all;
}
// Nothing waits to be written, so a commit succeeds at once.
bool SettingsStore::CommitFrame(double) { return true; }
void SettingsStore::Queue(std::string_view) {}

}  // namespace platform
