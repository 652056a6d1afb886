/*
 * Keeps scene builders by name and swaps the running scene for another. The plain and background
 * loads only record a wish; Process acts on it, letting a plain one win, and hands the name to
 * Replace, which the immediate load calls directly. Each load checks the name first, so a pending
 * name has an entry in builders_.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

void SceneManager::RegisterScene(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) const {
  return builders_.find(name) != builders_.end();
}

std::vector<std::string> SceneManager::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_) {
    names.push_back(name);
  }
  return names;
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    engine_.GetLog().Error("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  requested_ = std::string(name);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  if (!HasScene(name)) {
    engine_.GetLog().Error("Scene '" + std::string(name) + "' is not registered");
    return nullptr;
  }
  async_ = std::make_shared<AsyncOperation>();
  async_->sceneName = std::string(name);
  asyncElapsed_ = 0.0f;
  return async_;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  if (!HasScene(name)) {
    engine_.GetLog().Error("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  Replace(std::string(name));
  return true;
}

bool SceneManager::Process(float realDt) {
  std::string target;
  if (!requested_.empty()) {
    // Emptying requested_ before the builder runs lets a LoadScene call made by that builder stay
    // pending for the next Process.
    target.swap(requested_);
    async_.reset();  // a plain load overrides a background one
  } else if (async_) {
    asyncElapsed_ += realDt;
    // A loadSeconds of 0 or less counts as loaded at once, which also avoids dividing by zero.
    // With 0.5 and 0.25 s elapsed, loaded is 0.5 and progress 0.45.
    const float loaded = loadSeconds > 0.0f ? std::min(asyncElapsed_ / loadSeconds, 1.0f) : 1.0f;
    async_->progress = 0.9f * loaded;
    if (loaded >= 1.0f && async_->allowSceneActivation) {
      target = async_->sceneName;
    }
  }
  if (target.empty()) {
    return false;
  }
  // Taken out of async_ first, so a background load the builder starts is kept and is not the one
  // marked done below.
  std::shared_ptr<AsyncOperation> finished = std::move(async_);
  Replace(target);
  if (finished && finished->sceneName == target) {
    finished->progress = 1.0f;
    finished->isDone = true;
  }
  return true;
}

void SceneManager::Replace(const std::string& name) {
  engine_.DestroySceneObjects();
  engine_.CommitStore();
  active_ = name;
  engine_.GetLog().Info("Scene '" + name + "' loaded");
  auto it = builders_.find(name);
  if (it != builders_.end() && it->second) {
    it->second(engine_);
  }
}

}  // namespace platform
