/*
 * Holds the copied text, sends quit and pause to the components under the engine's roots, and
 * picks the data folder. Each request sets its flag before sending, so a callback repeating it
 * returns at once, and the store is committed after the callbacks.
 */
#include "platform/engine/Application.h"

#include <cstdlib>
#include <utility>

#include "platform/engine/Engine.h"

namespace platform {

void Application::SetClipboardText(std::string text) {
  clipboard_ = std::move(text);
  if (clipboardSink) {
    clipboardSink(clipboard_);
  }
}

void Application::Quit() {
  if (quitRequested_) {
    return;
  }
  quitRequested_ = true;
  // Walks a copy, since a callback may add or remove roots.
  for (GameObject* root : std::vector<GameObject*>(engine_.Roots())) {
    for (Component* c : root->GetComponentsInChildren<Component>()) {
      engine_.Guarded(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
  }
  engine_.CommitStore();
}

void Application::SetPaused(bool paused) {
  if (paused_ == paused) {
    return;
  }
  paused_ = paused;
  for (GameObject* root : std::vector<GameObject*>(engine_.Roots())) {
    for (Component* c : root->GetComponentsInChildren<Component>()) {
      engine_.Guarded(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
  }
  engine_.CommitStore();
}

std::filesystem::path DefaultDataFolder(const std::string& productName) {
  // An empty variable counts as unset and falls through to HOME, then to the temporary folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / productName;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / productName;
  }
  return std::filesystem::temp_directory_path() / productName;
}

}  // namespace platform
