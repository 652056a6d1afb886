#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

// The front end's one-line notice ("Not Enough Energy!", "Not Enough Money/Gold"): a message on
// a background for a given time. Its object stays active; the toast is visible exactly while
// the background "BG" is shown. Each message keeps its own time: a new ShowTips stops the hide
// timer of the message it replaces and starts its own.
class Tips : public platform::Component {
 public:
  static constexpr const char* kBackgroundName = "BG";
  static constexpr const char* kContentName = "Text_Content";

  // The live toast: the one created last, while it lives.
  static inline platform::Ref<Tips> instance;

  // The descendant text named "Text_Content" and the background named "BG", found when created.
  platform::Ref<platform::Text> stringContent;
  platform::Ref<platform::GameObject> bg;
  // The hide timer of the latest message.
  platform::RoutineHandle hideTimer;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Shows content for waittingTime seconds (see DelayTimeCallback for which seconds), in place
  // of any message showing and its time.
  void ShowTips(std::string content, float waittingTime);
  // Hides the toast when it is showing.
  void hideTipsView();
  // Runs callBack once after time seconds: of game time when the game is running as the step
  // starts, else (time scale 0) of real time, counted frame by frame, so a toast shown while
  // paused still goes. The clock is chosen once, at the start.
  platform::Routine DelayTimeCallback(float time, std::function<void()> callBack);

  // Whether the toast is showing, and its message.
  [[nodiscard]] bool IsShowing() const;
  [[nodiscard]] std::string Content() const;
};
