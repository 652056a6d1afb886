#pragma once

#include <memory>

#include "platform/engine/System.h"
#include "view/View.h"

namespace view {

// The game's side of the screen: reads what its display and camera show into a View.
class Source {
 public:
  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  virtual ~Source() = default;

  // Fills view for this frame; a frame outside a mission gives inMission false.
  virtual void Fill(View& view) = 0;
};

// Where a reader of the screen asks what a player sees. The game puts its source here when it
// builds a scene that can show a mission; until then nothing is in view.
class Screen : public platform::System {
 public:
  explicit Screen(platform::Engine& engine) : System(engine) {}

  // Replaces the source (none: nothing is in view).
  void SetSource(std::unique_ptr<Source> source);
  [[nodiscard]] bool HasSource() const { return source_ != nullptr; }
  // Fills view for this frame, asked at the moment the reader looks.
  void Look(View& view);

 private:
  std::unique_ptr<Source> source_;
};

}  // namespace view
