#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

class Engine;

// The running application: its identity, where it keeps its data, and the quit and pause
// requests. Pause and resume are sent to every active component (OnApplicationPause) and
// commit the settings store.
class Application {
 public:
  explicit Application(Engine& engine) : engine_(engine) {}

  std::string productName = "Sniper";
  std::string identifier = "com.tallowfen.quietridge";  // start-up sets it from assets/product.json
  std::string version = "0.1.0";
  // The per-user folder for saves and caches (the settings store's folder).
  std::filesystem::path persistentDataPath;
  // The folder of the shipped, read-only content.
  std::filesystem::path assetsPath;
  // Frames per second the window backend aims for (-1: as fast as it can), and how many
  // display refreshes each frame waits for (0: vertical sync off). Headless runs step at
  // their own fixed rate and leave both alone.
  int targetFrameRate = -1;
  int vSyncCount = 1;

  // The text last copied by the game. A backend with a system clipboard sets clipboardSink,
  // which then receives each copy as well; headless runs only keep it.
  void SetClipboardText(std::string text);
  [[nodiscard]] const std::string& ClipboardText() const { return clipboard_; }
  std::function<void(const std::string&)> clipboardSink;

  void Quit();
  [[nodiscard]] bool IsQuitRequested() const { return quitRequested_; }
  // Tells every active component the application was paused (true) or resumed (false).
  void SetPaused(bool paused);
  [[nodiscard]] bool IsPaused() const { return paused_; }

 private:
  Engine& engine_;
  std::string clipboard_;
  bool quitRequested_ = false;
  bool paused_ = false;
};

// The per-user data folder of a product: $XDG_DATA_HOME/<product>, else
// ~/.local/share/<product>. Not created here.
[[nodiscard]] std::filesystem::path DefaultDataFolder(const std::string& productName);

}  // namespace platform
