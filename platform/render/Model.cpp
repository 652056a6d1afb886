/*
 * Plays a model's animation clips and works out its node matrices. Play and Advance only move clip
 * times and the blend, then set dirty_; the pose is sampled later, when NodeMatrices or
 * NodeWorldMatrix asks for it through Refresh. Several changes between two reads therefore cost
 * one sampling.
 */
#include "platform/render/Model.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform {

bool Model::Play(std::string_view clip, bool loop, float blend, bool restart) {
  if (!asset) {
    return false;
  }
  const int index = asset->FindClip(clip);
  if (index < 0) {
    return false;
  }
  // Asking again for the running clip leaves its time and any blend alone, so callers may repeat
  // the request each frame.
  if (index == current_.clip && !restart) {
    current_.loop = loop;
    return true;
  }
  // The outgoing clip keeps its time so the blend continues from there. A blend still under way
  // loses its older clip.
  previous_ = current_;
  current_ = {index, 0.0f, loop};
  clipName_ = std::string(clip);
  blend_ = std::max(blend, 0.0f);
  blendTime_ = 0.0f;
  dirty_ = true;
  return true;
}

bool Model::Finished() const {
  if (!asset || current_.clip < 0 || current_.loop) {
    return false;
  }
  // Reachable because Advance clamps a clip that does not loop to exactly its duration.
  return current_.time >= asset->clips[static_cast<std::size_t>(current_.clip)].duration;
}

void Model::Advance(float dt) {
  if (dt <= 0.0f || !asset) {
    return;
  }
  const float step = dt * speed;
  const auto advance = [this, step](Playing& p) {
    if (p.clip < 0) {
      return;
    }
    const float duration = asset->clips[static_cast<std::size_t>(p.clip)].duration;
    p.time += step;
    // A looping clip's time stays within one turn so that it keeps its precision.
    if (p.loop && duration > 0.0f) {
      p.time = std::fmod(p.time, duration);
    } else {
      // Looping clips of zero length also land here, as fmod by 0 would give NaN.
      p.time = std::min(p.time, duration);
    }
  };
  advance(current_);
  if (blend_ > 0.0f) {
    advance(previous_);
    // Blends run on dt, not step, so speed does not stretch them.
    blendTime_ += dt;
    if (blendTime_ >= blend_) {
      blend_ = 0.0f;
    }
  }
  dirty_ = true;
}

void Model::Update() { Advance(GetEngine().GetTime().deltaTime); }

void Model::Refresh() const {
  if (!asset) {
    matrices_.clear();
    return;
  }
  // The asset comparison catches a swapped asset, which does not set dirty_.
  if (!dirty_ && posedFor_ == asset.get()) {
    return;
  }
  const auto sample = [this](const Playing& p, std::vector<NodePose>& out) {
    if (p.clip < 0 || static_cast<std::size_t>(p.clip) >= asset->clips.size()) {
      out = asset->RestPose();
    } else {
      asset->Sample(asset->clips[static_cast<std::size_t>(p.clip)], p.time, p.loop, out);
    }
  };
  sample(current_, pose_);
  if (blend_ > 0.0f) {
    sample(previous_, from_);
    // The weight stays below 1, since Advance clears blend_ once the time reaches it: 0.1 s into a
    // 0.4 s blend gives 0.25.
    BlendPoses(from_, pose_, blendTime_ / blend_);
    asset->ModelSpace(from_, matrices_);
  } else {
    asset->ModelSpace(pose_, matrices_);
  }
  dirty_ = false;
  posedFor_ = asset.get();
}

const std::vector<glm::mat4>& Model::NodeMatrices() const {
  Refresh();
  return matrices_;
}

std::optional<glm::mat4> Model::NodeWorldMatrix(std::string_view node) const {
  if (!asset) {
    return std::nullopt;
  }
  const int index = asset->FindNode(node);
  if (index < 0) {
    return std::nullopt;
  }
  return transform().LocalToWorldMatrix() * NodeMatrices()[static_cast<std::size_t>(index)];
}

std::optional<glm::vec3> Model::NodePosition(std::string_view node) const {
  const auto m = NodeWorldMatrix(node);
  if (!m) {
    return std::nullopt;
  }
  return glm::vec3((*m)[3]);
}

}  // namespace platform
