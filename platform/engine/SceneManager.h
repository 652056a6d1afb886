#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

// A background scene load. progress runs from 0 to 0.9 while the scene loads; while
// allowSceneActivation is false it holds at 0.9. Once allowed, the scene replaces the current
// one at the start of a later frame, progress becomes 1 and isDone true.
struct AsyncOperation {
  float progress = 0.0f;
  bool isDone = false;
  bool allowSceneActivation = true;
  std::string sceneName;
};

// Scenes by name: each is a builder that makes its objects. Loading a scene destroys every
// object not kept across scenes (OnDisable, OnDestroy), commits the store, then runs the
// builder. Loads take effect at the start of the next frame (a safe point); background loads
// report progress over loadSeconds of real time first.
class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;

  explicit SceneManager(Engine& engine) : engine_(engine) {}

  void RegisterScene(std::string name, Builder builder);
  [[nodiscard]] bool HasScene(std::string_view name) const;
  [[nodiscard]] std::vector<std::string> SceneNames() const;

  // Requests name for the start of the next frame. False (and logged) for an unknown name.
  bool LoadScene(std::string_view name);
  // Starts a background load of name; nullptr (and logged) for an unknown name.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Replaces the scene now. Only outside a frame (set-up, tests, the console between frames).
  bool LoadSceneNow(std::string_view name);

  [[nodiscard]] const std::string& ActiveSceneName() const { return active_; }
  // The background load under way, or nullptr.
  [[nodiscard]] const AsyncOperation* Loading() const { return async_.get(); }
  // Real seconds a background load takes to reach 0.9.
  float loadSeconds = 0.5f;

  // Called by the engine at the start of a frame: advances background loads and performs a
  // requested change. True when a scene was replaced.
  bool Process(float realDt);

 private:
  void Replace(const std::string& name);

  Engine& engine_;
  std::map<std::string, Builder, std::less<>> builders_;
  std::string active_;
  std::string requested_;
  std::shared_ptr<AsyncOperation> async_;
  float asyncElapsed_ = 0.0f;
};

}  // namespace platform
