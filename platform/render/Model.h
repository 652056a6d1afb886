#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/render/ModelAsset.h"

namespace platform {

// A glTF model on its object, and the clip it plays: game state, advanced each frame by game
// time, so the headless runner and the window see the same poses. A clip started while
// another plays takes over from the last pose over the blend time, so nothing snaps. The
// desktop renderer draws every enabled model on an active object; one drawn inHand is drawn
// after the world, over it, with the depth cleared (a first-person weapon never sinks into a
// wall). Plain data otherwise: the headless backend draws nothing.
class Model final : public Component {
 public:
  static constexpr float kDefaultBlend = 0.15f;  // seconds

  std::shared_ptr<const ModelAsset> asset;
  float speed = 1.0f;  // of the clip's time against game time
  bool inHand = false;

  // Plays the clip named so from its start (from its current time when it already plays and
  // restart is false), blending from the pose shown now over blend seconds; a clip the model
  // lacks is refused (false) and nothing changes.
  bool Play(std::string_view clip, bool loop = true, float blend = kDefaultBlend,
            bool restart = false);
  // The clip playing ("" for the rest pose), its time in seconds, and whether it is a clip
  // that does not loop and has reached its end.
  [[nodiscard]] const std::string& Clip() const { return clipName_; }
  [[nodiscard]] float ClipTime() const { return current_.time; }
  [[nodiscard]] bool Finished() const;
  // Moves the clips on by dt seconds of game time (Update does, by the frame's step).
  void Advance(float dt);

  // Each node's transform into the object's local space, in the pose shown now.
  [[nodiscard]] const std::vector<glm::mat4>& NodeMatrices() const;
  // Where the node named so is now, in world space; empty when the model has no such node.
  [[nodiscard]] std::optional<glm::vec3> NodePosition(std::string_view node) const;
  [[nodiscard]] std::optional<glm::mat4> NodeWorldMatrix(std::string_view node) const;

  void Update() override;

 private:
  struct Playing {
    int clip = -1;
    float time = 0.0f;
    bool loop = true;
  };
  void Refresh() const;

  std::string clipName_;
  Playing current_;
  Playing previous_;
  float blend_ = 0.0f;      // the blend's length, 0 for none
  float blendTime_ = 0.0f;  // how far into it
  mutable bool dirty_ = true;
  mutable const ModelAsset* posedFor_ = nullptr;
  mutable std::vector<NodePose> pose_;
  mutable std::vector<NodePose> from_;
  mutable std::vector<glm::mat4> matrices_;
};

}  // namespace platform
