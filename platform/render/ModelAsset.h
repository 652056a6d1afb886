#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/base/AssetReader.h"

namespace platform {

// A model read from a glTF 2.0 binary (.glb): meshes with vertex colours, a node hierarchy
// and animation clips of node transforms (rigid parts). Plain CPU data: the headless runner
// reads the same models as the window, so poses and the joints placed from them are game
// state; only the desktop back end turns meshes into GPU data.
//
// Beyond glTF's own grammar the reader refuses (each an AssetError naming the file, the glTF
// entry and the rule): a file larger than kMaxModelBytes, a scene without a mesh, a primitive
// that is not a triangle list or lacks float POSITION, an accessor reaching past its buffer,
// an index past its vertices, a mesh over kMaxModelVertices, a node in two places of the
// tree, a clip without a name or named twice, a channel on weights, a sampler whose times
// do not rise or whose output count does not match them.

inline constexpr std::uintmax_t kMaxModelBytes = std::uintmax_t{4} * 1024 * 1024;
inline constexpr std::size_t kMaxModelVertices = 65536;

struct ModelVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 color{1.0f};
};

// One glTF mesh, its primitives merged, in the space of the node that holds it.
struct ModelMesh {
  std::string name;
  std::vector<ModelVertex> vertices;
  // Triangles whose corners a, b, c give cross(b - a, c - a) pointing out, as the engine's
  // own meshes; the reader mirrors glTF's right-handed space into the engine's.
  std::vector<std::uint32_t> indices;
};

// A node's own transform relative to its parent.
struct NodePose {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

struct ModelNode {
  std::string name;
  int parent = -1;  // an earlier node, or -1 at the root
  int mesh = -1;
  NodePose rest;
};

enum class ChannelTarget : std::uint8_t { Translation, Rotation, Scale };

// Keyframes of one node's translation, rotation or scale; values are xyz (w unused), or a
// quaternion as xyzw.
struct ModelChannel {
  int node = 0;
  ChannelTarget target = ChannelTarget::Rotation;
  bool step = false;  // held until the next key rather than interpolated
  std::vector<float> times;
  std::vector<glm::vec4> values;
};

struct ModelClip {
  std::string name;
  float duration = 0.0f;  // the last key's time
  std::vector<ModelChannel> channels;
};

class ModelAsset {
 public:
  std::string name;              // the file's stem
  std::vector<ModelNode> nodes;  // parents before children
  std::vector<ModelMesh> meshes;
  std::vector<ModelClip> clips;

  // The index of the node or clip named so, -1 for none.
  [[nodiscard]] int FindNode(std::string_view nodeName) const;
  [[nodiscard]] int FindClip(std::string_view clipName) const;
  [[nodiscard]] std::size_t TriangleCount() const;

  // The rest pose: every node's own transform.
  [[nodiscard]] std::vector<NodePose> RestPose() const;
  // Sets pose (sized to the nodes) to the rest pose moved by clip at time seconds; a looping
  // clip wraps time, another holds its last key.
  void Sample(const ModelClip& clip, float time, bool loop, std::vector<NodePose>& pose) const;
  // Each node's transform into model space, from its own transforms in pose.
  void ModelSpace(const std::vector<NodePose>& pose, std::vector<glm::mat4>& out) const;

  // Reads a .glb file; errors name the file by path.
  [[nodiscard]] static AssetResult<ModelAsset> Load(const std::filesystem::path& path);
  // Reads .glb bytes; file names it in errors and gives the model its name.
  [[nodiscard]] static AssetResult<ModelAsset> Parse(const std::vector<unsigned char>& bytes,
                                                     std::string_view file);
};

// a moved toward b by weight (0 is a, 1 is b), node by node; both are sized to the nodes.
void BlendPoses(std::vector<NodePose>& a, const std::vector<NodePose>& b, float weight);

// A node's transform from its pose.
[[nodiscard]] glm::mat4 PoseMatrix(const NodePose& pose);

// The models of a folder, by name (the file's stem), shared by every scene built from them.
class ModelLibrary {
 public:
  static constexpr const char* kFolder = "models";

  // The model named so, or null.
  [[nodiscard]] std::shared_ptr<const ModelAsset> Find(std::string_view modelName) const;
  [[nodiscard]] std::size_t Size() const { return models_.size(); }
  void Add(std::shared_ptr<const ModelAsset> model);

  // Reads every .glb in folder, in name order; the first bad one stops it. A missing folder
  // is an empty library.
  [[nodiscard]] static AssetResult<ModelLibrary> Load(const std::filesystem::path& folder);

 private:
  std::vector<std::shared_ptr<const ModelAsset>> models_;  // in name order
};

}  // namespace platform
