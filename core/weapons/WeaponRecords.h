#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "core/weapons/WeaponItem.h"

// The catalogue's records as an ordered list that several catalogue objects can hold at once:
// a catalogue that shares another's list reads and changes the very same records, so a scene
// that brings its own catalogue can neither miss nor undo a grant made through the first one.
// It also remembers whether the records were loaded from the save, so nothing writes an
// ownership string built from records that were never read.
class WeaponRecords {
 public:
  WeaponRecords() : shared_(std::make_shared<Shared>()) {}
  WeaponRecords(const WeaponRecords&) = delete;
  WeaponRecords& operator=(const WeaponRecords&) = delete;

  // Replaces the records (the authored catalogue); they count as not loaded until MarkLoaded.
  WeaponRecords& operator=(std::vector<WeaponItem> items) {
    shared_->items = std::move(items);
    shared_->loaded = false;
    return *this;
  }

  // Makes this list the same list as other's, from now on.
  void Share(const WeaponRecords& other) { shared_ = other.shared_; }
  [[nodiscard]] bool IsSharedWith(const WeaponRecords& other) const {
    return shared_ == other.shared_;
  }

  // Whether ownership was read from the save into these records.
  [[nodiscard]] bool loaded() const { return shared_->loaded; }
  void MarkLoaded() { shared_->loaded = true; }

  [[nodiscard]] const std::vector<WeaponItem>& items() const { return shared_->items; }
  [[nodiscard]] std::size_t size() const { return shared_->items.size(); }
  [[nodiscard]] bool empty() const { return shared_->items.empty(); }
  [[nodiscard]] WeaponItem& operator[](std::size_t position) { return shared_->items[position]; }
  [[nodiscard]] const WeaponItem& operator[](std::size_t position) const {
    return shared_->items[position];
  }
  [[nodiscard]] auto begin() { return shared_->items.begin(); }
  [[nodiscard]] auto end() { return shared_->items.end(); }
  [[nodiscard]] auto begin() const { return shared_->items.cbegin(); }
  [[nodiscard]] auto end() const { return shared_->items.cend(); }

 private:
  struct Shared {
    std::vector<WeaponItem> items;
    bool loaded = false;
  };
  std::shared_ptr<Shared> shared_;
};
