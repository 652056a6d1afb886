/*
 * Reads binary glTF models into plain CPU data and computes their poses. ModelLibrary::Load hands
 * each file to ModelAsset::Load, which reads the bytes for Parse; Parse lets tinygltf decode them
 * and Convert builds the nodes, then the meshes, then the clips. Nodes must come first, because
 * clips find their targets through the order table that the node walk fills. The first rule broken
 * ends the reading with an AssetError. Coordinates are mirrored while reading, so posing works in
 * engine space throughout: Sample fills a pose from a clip, BlendPoses may mix in another, and
 * ModelSpace multiplies it down the tree.
 */
#include "platform/render/ModelAsset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

// The reader is built here, once. Models carry vertex colours, so no image decoder is built
// in, and a .glb carries its buffers inside, so nothing is read from beside it.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_JSON
// NOLINTEND(cppcoreguidelines-macro-usage)
#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

// glTF is right-handed (+y up, +z the model's front, -x its right); the engine is
// left-handed with +x to the right. Mirroring x maps one onto the other; it turns rotations
// about y and z the other way and flips the triangles' winding.
glm::vec3 Mirrored(glm::vec3 v) { return {-v.x, v.y, v.z}; }
// A quarter turn about y, w 0.707 and y 0.707, comes out with y -0.707, while a turn about x is
// unchanged. ReadClip applies the same signs by hand to its rotation keys, so the two must change
// together.
glm::quat Mirrored(glm::quat q) { return {q.w, q.x, -q.y, -q.z}; }

// Reads the accessor's elements as floats, components per element; normalized integers come
// out from 0 to 1. False (with why set) when it does not fit its buffer or its kind.
bool ReadFloats(const tinygltf::Model& gltf, int index, int components, std::vector<float>& out,
                std::string& why) {
  // The sign is tested before the cast, since -1 as a size_t would be a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size()) {
    why = "names no accessor";
    return false;
  }
  const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
  if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type)) != components) {
    why = "accessor " + std::to_string(index) + " has " +
          std::to_string(
              tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type))) +
          " components, not " + std::to_string(components);
    return false;
  }
  const int componentType = accessor.componentType;
  const bool isFloat = componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
  const bool isByte = componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  const bool isShort = componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  // Plain integers are refused because the scaling below holds for normalized ones alone; signed
  // types are refused even when normalized.
  if (!isFloat && !((isByte || isShort) && accessor.normalized)) {
    why = "accessor " + std::to_string(index) + " is neither float nor normalized";
    return false;
  }
  if (accessor.bufferView < 0 ||
      static_cast<std::size_t>(accessor.bufferView) >= gltf.bufferViews.size()) {
    why = "accessor " + std::to_string(index) + " names no buffer view";
    return false;
  }
  const tinygltf::BufferView& view =
      gltf.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= gltf.buffers.size()) {
    why = "buffer view " + std::to_string(accessor.bufferView) + " names no buffer";
    return false;
  }
  const std::vector<unsigned char>& data = gltf.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::size_t componentSize = isFloat ? 4 : (isShort ? 2 : 1);
  const std::size_t elementSize = componentSize * static_cast<std::size_t>(components);
  // A byteStride of 0 means the elements are packed: three floats then step by 12 bytes. Otherwise
  // the stride may be wider, as when positions and normals are interleaved.
  const std::size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
  const std::size_t start = view.byteOffset + accessor.byteOffset;
  const std::size_t count = accessor.count;
  // The last element needs its own size but no full stride after it. Three elements of 12 bytes at
  // stride 16 end 2 * 16 + 12 = 44 bytes past start; with no elements nothing is reached.
  const std::size_t end = count == 0 ? start : start + (count - 1) * stride + elementSize;
  // The end is held against both the view and the bytes really loaded, as a view may claim more
  // than its buffer has. A stride below the element size would make elements overlap.
  if (stride < elementSize || end > view.byteOffset + view.byteLength || end > data.size()) {
    why = "accessor " + std::to_string(index) + " reaches past its buffer";
    return false;
  }
  out.resize(count * static_cast<std::size_t>(components));
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* element = data.data() + start + i * stride;
    for (int c = 0; c < components; ++c) {
      float value = 0.0f;
      const unsigned char* at = element + componentSize * static_cast<std::size_t>(c);
      if (isFloat) {
        // Copied byte by byte because the offsets come from the file and may not be aligned for a
        // float.
        std::memcpy(&value, at, sizeof value);
      } else if (isShort) {
        std::uint16_t raw = 0;
        std::memcpy(&raw, at, sizeof raw);
        value = static_cast<float>(raw) / 65535.0f;
      } else {
        value = static_cast<float>(*at) / 255.0f;
      }
      // NaN and infinity can come from float data alone. Stopping them here lets the later
      // comparisons of key times and the vertex arithmetic assume ordinary numbers; out is left
      // partly filled, so callers drop it on false.
      if (!std::isfinite(value)) {
        why = "accessor " + std::to_string(index) + " holds a number that is not finite";
        return false;
      }
      out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = value;
    }
  }
  return true;
}

// Widens indices of 1, 2 or 4 bytes to 32 bits, with the same bounds rule as ReadFloats. It does
// not know the vertex count, so the values themselves are checked later by ReadMesh.
bool ReadIndices(const tinygltf::Model& gltf, int index, std::vector<std::uint32_t>& out,
                 std::string& why) {
  if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size()) {
    why = "names no index accessor";
    return false;
  }
  const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
  std::size_t size = 0;
  // The component type settles the width used for the packed stride, the end of the data and the
  // copy below; signed and float indices stop here.
  switch (accessor.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      size = 1;
      break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      size = 2;
      break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      size = 4;
      break;
    default:
      why = "index accessor " + std::to_string(index) + " is not of unsigned integers";
      return false;
  }
  if (accessor.type != TINYGLTF_TYPE_SCALAR || accessor.bufferView < 0 ||
      static_cast<std::size_t>(accessor.bufferView) >= gltf.bufferViews.size()) {
    why = "index accessor " + std::to_string(index) + " is not a list of scalars in a buffer";
    return false;
  }
  const tinygltf::BufferView& view =
      gltf.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= gltf.buffers.size()) {
    why = "buffer view " + std::to_string(accessor.bufferView) + " names no buffer";
    return false;
  }
  const std::vector<unsigned char>& data = gltf.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::size_t stride = view.byteStride != 0 ? view.byteStride : size;
  const std::size_t start = view.byteOffset + accessor.byteOffset;
  const std::size_t end =
      accessor.count == 0 ? start : start + (accessor.count - 1) * stride + size;
  if (end > view.byteOffset + view.byteLength || end > data.size()) {
    why = "index accessor " + std::to_string(index) + " reaches past its buffer";
    return false;
  }
  out.resize(accessor.count);
  for (std::size_t i = 0; i < accessor.count; ++i) {
    std::uint32_t value = 0;
    const unsigned char* at = data.data() + start + i * stride;
    if (size == 1) {
      value = *at;
    } else if (size == 2) {
      std::uint16_t raw = 0;
      std::memcpy(&raw, at, sizeof raw);
      value = raw;
    } else {
      std::memcpy(&value, at, sizeof value);
    }
    out[i] = value;
  }
  return true;
}

// Gives the material's colour as a factor for the vertex colours. White stands for a missing
// material because multiplying by 1 changes nothing; the fourth number, alpha, is dropped.
glm::vec3 BaseColour(const tinygltf::Model& gltf, int material) {
  if (material < 0 || static_cast<std::size_t>(material) >= gltf.materials.size()) {
    return glm::vec3(1.0f);
  }
  const std::vector<double>& f =
      gltf.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorFactor;
  if (f.size() < 3) {
    return glm::vec3(1.0f);
  }
  return {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2])};
}

// Appends the primitives one after another to a single vertex and index list. The caller
// guarantees that index is within gltf.meshes; on an error mesh may be half filled and is
// discarded with the model.
std::optional<AssetError> ReadMesh(const tinygltf::Model& gltf, std::size_t index,
                                   const AssetPlace& doc, ModelMesh& mesh) {
  const tinygltf::Mesh& source = gltf.meshes[index];
  const AssetPlace at = doc.Child("meshes").Child(index).Named(source.name);
  mesh.name = source.name;
  std::string why;
  for (std::size_t p = 0; p < source.primitives.size(); ++p) {
    const tinygltf::Primitive& primitive = source.primitives[p];
    const AssetPlace here = at.Child("primitives").Child(p).Named(source.name);
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
      return here.Error("a primitive must be a list of triangles (mode 4)");
    }
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) {
      return here.Error("a primitive needs POSITION");
    }
    std::vector<float> positions;
    if (!ReadFloats(gltf, position->second, 3, positions, why)) {
      return here.Error("POSITION: " + why);
    }
    const std::size_t count = positions.size() / 3;
    std::vector<float> normals;
    if (const auto n = primitive.attributes.find("NORMAL"); n != primitive.attributes.end()) {
      if (!ReadFloats(gltf, n->second, 3, normals, why)) {
        return here.Error("NORMAL: " + why);
      }
      // The vertex loop reads both arrays with the same v, so a shorter normal list would be read
      // past its end.
      if (normals.size() != positions.size()) {
        return here.Error("NORMAL must have as many elements as POSITION");
      }
    }
    std::vector<float> colours;
    int colourComponents = 0;
    if (const auto c = primitive.attributes.find("COLOR_0"); c != primitive.attributes.end()) {
      // A four-part colour is read whole and its alpha skipped later; any other type is asked for
      // as three, which ReadFloats refuses if it does not fit. The max keeps a negative index from
      // being cast to a huge one, and ReadFloats then refuses the negative index itself.
      colourComponents =
          gltf.accessors.size() > static_cast<std::size_t>(std::max(c->second, 0)) &&
                  gltf.accessors[static_cast<std::size_t>(std::max(c->second, 0))].type ==
                      TINYGLTF_TYPE_VEC4
              ? 4
              : 3;
      if (!ReadFloats(gltf, c->second, colourComponents, colours, why)) {
        return here.Error("COLOR_0: " + why);
      }
      if (colours.size() / static_cast<std::size_t>(colourComponents) != count) {
        return here.Error("COLOR_0 must have as many elements as POSITION");
      }
    }
    std::vector<std::uint32_t> indices;
    if (primitive.indices >= 0) {
      if (!ReadIndices(gltf, primitive.indices, indices, why)) {
        return here.Error("indices: " + why);
      }
    } else {
      // Without indices the vertices are taken in file order, three to a triangle, so 6 vertices
      // give 0 to 5 and two triangles.
      indices.resize(count);
      for (std::size_t i = 0; i < count; ++i) {
        indices[i] = static_cast<std::uint32_t>(i);
      }
    }
    // The triangle loop below reads i + 1 and i + 2 without a further check and relies on this.
    if (indices.size() % 3 != 0) {
      return here.Error("the index count must be a multiple of 3");
    }
    // Counts the vertices of the earlier primitives too, before any of this one are added: 40000
    // and then 30000 make 70000, over the limit of 65536, though each would pass alone.
    if (mesh.vertices.size() + count > kMaxModelVertices) {
      return at.Error("a mesh may have at most " + std::to_string(kMaxModelVertices) + " vertices");
    }
    // Each primitive numbers its vertices from 0, so its indices are moved up by what is already
    // in the mesh. After a primitive of 100 vertices, index 5 of the next becomes 105.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec3 material = BaseColour(gltf, primitive.material);
    for (std::size_t v = 0; v < count; ++v) {
      ModelVertex vertex;
      vertex.position = Mirrored({positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]});
      if (!normals.empty()) {
        vertex.normal = Mirrored({normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]});
      }
      // The material and vertex colours multiply into one stored colour: a material red of 0.5 and
      // a vertex red of 0.5 give 0.25.
      vertex.color = material;
      if (!colours.empty()) {
        const std::size_t c = v * static_cast<std::size_t>(colourComponents);
        vertex.color *= glm::vec3(colours[c], colours[c + 1], colours[c + 2]);
      }
      mesh.vertices.push_back(vertex);
    }
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      // Mirroring x turned each triangle inside out; swapping two corners turns it back, so
      // cross(b - a, c - a) points outward again. It must come before the flat normal is computed
      // from the same corners.
      std::swap(indices[i + 1], indices[i + 2]);
      for (std::size_t k = 0; k < 3; ++k) {
        // Compared with this primitive's own count, before base is added, so a primitive cannot
        // reach another's vertices. All three corners have passed by the time the normal code uses
        // them.
        if (indices[i + k] >= count) {
          return here.Error("index " + std::to_string(indices[i + k]) + " is past the " +
                            std::to_string(count) + " vertices");
        }
        mesh.indices.push_back(base + indices[i + k]);
      }
      // Without normals each triangle is lit flat, by its own face.
      if (normals.empty()) {
        // The indices here still count from this primitive's first vertex, hence the pointer to
        // base. No vertex is added during this loop, so the pointer stays valid.
        ModelVertex* first = &mesh.vertices[base];
        const glm::vec3 a = first[indices[i]].position;
        const glm::vec3 b = first[indices[i + 1]].position;
        const glm::vec3 c = first[indices[i + 2]].position;
        const glm::vec3 face = glm::cross(b - a, c - a);
        // A triangle without area has a zero cross product, which cannot be normalized. Its
        // corners keep the normal they had, (0, 1, 0) unless another triangle set it.
        if (glm::dot(face, face) > 0.0f) {
          for (std::size_t k = 0; k < 3; ++k) {
            first[indices[i + k]].normal = glm::normalize(face);
          }
        }
      }
    }
  }
  return std::nullopt;
}

// Builds the node's rest transform from a matrix if it has one, otherwise from its separate parts;
// a part that is absent keeps NodePose's default. Both ways end in mirrored engine space.
NodePose RestOf(const tinygltf::Node& node) {
  NodePose pose;
  if (node.matrix.size() == 16) {
    glm::mat4 m(1.0f);
    for (int i = 0; i < 16; ++i) {
      // Both sides store the matrix column by column, so the 16 numbers copy straight across and
      // the translation lands in column 3.
      glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
    }
    pose.translation = glm::vec3(m[3]);
    pose.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                  glm::length(glm::vec3(m[2]))};
    const glm::mat3 turn(glm::vec3(m[0]) / pose.scale.x, glm::vec3(m[1]) / pose.scale.y,
                         glm::vec3(m[2]) / pose.scale.z);
    pose.rotation = Mirrored(glm::normalize(glm::quat_cast(turn)));
    pose.translation = Mirrored(pose.translation);
    return pose;
  }
  if (node.translation.size() == 3) {
    pose.translation =
        Mirrored({static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                  static_cast<float>(node.translation[2])});
  }
  if (node.rotation.size() == 4) {
    // The file gives x, y, z, w, but the constructor takes w first, hence index 3 at the front.
    pose.rotation = Mirrored(glm::normalize(
        glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                  static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]))));
  }
  // Scale is not mirrored: it is a factor along each axis, and flipping the direction of x does
  // not alter it.
  if (node.scale.size() == 3) {
    pose.scale = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                  static_cast<float>(node.scale[2])};
  }
  return pose;
}

// Turns one animation into channels that target model nodes. The order table gives the model index
// for a glTF node index, or -1 for a node the scene does not reach.
std::optional<AssetError> ReadClip(const tinygltf::Model& gltf, std::size_t index,
                                   const std::vector<int>& order, const AssetPlace& doc,
                                   ModelClip& clip) {
  const tinygltf::Animation& source = gltf.animations[index];
  AssetPlace at = doc.Child("animations").Child(index);
  if (source.name.empty()) {
    return at.Error("a clip needs a name");
  }
  at = at.Named(source.name);
  clip.name = source.name;
  std::string why;
  for (std::size_t c = 0; c < source.channels.size(); ++c) {
    const tinygltf::AnimationChannel& channel = source.channels[c];
    const AssetPlace here = at.Child("channels").Child(c).Named(source.name);
    ModelChannel out;
    if (channel.target_path == "translation") {
      out.target = ChannelTarget::Translation;
    } else if (channel.target_path == "rotation") {
      out.target = ChannelTarget::Rotation;
    } else if (channel.target_path == "scale") {
      out.target = ChannelTarget::Scale;
    } else {
      return here.Error("path \"" + channel.target_path + "\" is not supported");
    }
    // A node can exist in the file yet lie outside the chosen scene; it has no place in the pose,
    // so a channel moving it is refused.
    if (channel.target_node < 0 || static_cast<std::size_t>(channel.target_node) >= order.size() ||
        order[static_cast<std::size_t>(channel.target_node)] < 0) {
      return here.Error("the target is no node of the scene");
    }
    out.node = order[static_cast<std::size_t>(channel.target_node)];
    if (channel.sampler < 0 ||
        static_cast<std::size_t>(channel.sampler) >= source.samplers.size()) {
      return here.Error("names no sampler");
    }
    const tinygltf::AnimationSampler& sampler =
        source.samplers[static_cast<std::size_t>(channel.sampler)];
    // An absent interpolation counts as linear. Cubic splines are refused, as they store tangents
    // beside the values and would break the rule of one value per key.
    if (sampler.interpolation == "STEP") {
      out.step = true;
    } else if (sampler.interpolation != "LINEAR" && !sampler.interpolation.empty()) {
      return here.Error("interpolation \"" + sampler.interpolation + "\" is not supported");
    }
    if (!ReadFloats(gltf, sampler.input, 1, out.times, why)) {
      return here.Error("times: " + why);
    }
    if (out.times.empty()) {
      return here.Error("a sampler needs at least one key");
    }
    for (std::size_t k = 1; k < out.times.size(); ++k) {
      // SampleChannel searches these times in order and divides by the gap between neighbours, so
      // equal times are refused as well as falling ones.
      if (!(out.times[k] > out.times[k - 1])) {
        return here.Error("key times must rise");
      }
    }
    // The times are known to rise, so checking the first covers the rest.
    if (out.times.front() < 0.0f) {
      return here.Error("key times must be at least 0");
    }
    const int components = out.target == ChannelTarget::Rotation ? 4 : 3;
    std::vector<float> values;
    if (!ReadFloats(gltf, sampler.output, components, values, why)) {
      return here.Error("values: " + why);
    }
    if (values.size() != out.times.size() * static_cast<std::size_t>(components)) {
      return here.Error("a sampler needs one value per key");
    }
    for (std::size_t k = 0; k < out.times.size(); ++k) {
      const float* v = values.data() + k * static_cast<std::size_t>(components);
      // Applies the mirroring of Mirrored to the stored layout: x changes sign for a translation,
      // y and z for a rotation kept as x, y, z, w, and nothing for a scale. A translation of (2,
      // 1, 0) is stored as (-2, 1, 0).
      if (out.target == ChannelTarget::Translation) {
        out.values.emplace_back(-v[0], v[1], v[2], 0.0f);
      } else if (out.target == ChannelTarget::Rotation) {
        out.values.emplace_back(v[0], -v[1], -v[2], v[3]);
      } else {
        out.values.emplace_back(v[0], v[1], v[2], 0.0f);
      }
    }
    // The clip lasts as long as its longest channel: last keys at 1.0 and 1.5 give 1.5. The
    // shorter channel holds its last value until then.
    clip.duration = std::max(clip.duration, out.times.back());
    clip.channels.push_back(std::move(out));
  }
  return std::nullopt;
}

// Builds the model in steps that depend on each other and returns it only when all have passed, so
// no caller sees a half-built one.
AssetResult<ModelAsset> Convert(const tinygltf::Model& gltf, std::string_view file) {
  const AssetPlace doc = AssetPlace::Document(std::string(file));
  ModelAsset model;
  model.name = std::filesystem::path(file).stem().string();
  if (gltf.scenes.empty()) {
    return doc.Child("scenes").Error("a model needs a scene");
  }
  // A file that names no default scene, or one out of range, uses its first scene.
  const std::size_t sceneIndex =
      gltf.defaultScene >= 0 && static_cast<std::size_t>(gltf.defaultScene) < gltf.scenes.size()
          ? static_cast<std::size_t>(gltf.defaultScene)
          : 0;
  // Parents come before children: the tree is walked from the scene's roots, depth first.
  std::vector<int> order(gltf.nodes.size(), -1);
  std::vector<std::pair<int, int>> open;  // glTF node, parent in model order
  const std::vector<int>& roots = gltf.scenes[sceneIndex].nodes;
  // The list is used as a stack, so roots and children are pushed in reverse to come off in file
  // order.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    open.emplace_back(*it, -1);
  }
  while (!open.empty()) {
    // Taken as a copy, because pop_back on the next line destroys the entry.
    const auto [index, parent] = open.back();
    open.pop_back();
    if (index < 0 || static_cast<std::size_t>(index) >= gltf.nodes.size()) {
      return doc.Child("scenes")
          .Child(sceneIndex)
          .Error("names node " + std::to_string(index) + ", which is not there");
    }
    const auto slot = static_cast<std::size_t>(index);
    const tinygltf::Node& node = gltf.nodes[slot];
    const AssetPlace at = doc.Child("nodes").Child(slot).Named(node.name);
    // An entry already set means the node was reached twice, through two parents or through a
    // loop. Refusing it also makes sure that the walk ends.
    if (order[slot] >= 0) {
      return at.Error("a node may sit in one place of the tree only");
    }
    // The node's model index is its position in the list about to grow, so it is set before the
    // push; its children are then queued with it as their parent.
    order[slot] = static_cast<int>(model.nodes.size());
    ModelNode out;
    out.name = node.name;
    out.parent = parent;
    out.rest = RestOf(node);
    if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) >= gltf.meshes.size()) {
      return at.Error("names mesh " + std::to_string(node.mesh) + ", which is not there");
    }
    out.mesh = node.mesh;
    model.nodes.push_back(out);
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
      open.emplace_back(*child, order[slot]);
    }
  }
  bool anyMesh = false;
  for (const ModelNode& node : model.nodes) {
    anyMesh = anyMesh || node.mesh >= 0;
  }
  if (!anyMesh) {
    return doc.Child("meshes").Error("a model's scene needs at least one mesh");
  }
  // Meshes keep their glTF positions, so the mesh numbers already stored in the nodes stay right.
  // Those no node uses are read as well, and an error in one refuses the model.
  model.meshes.resize(gltf.meshes.size());
  for (std::size_t m = 0; m < gltf.meshes.size(); ++m) {
    if (auto e = ReadMesh(gltf, m, doc, model.meshes[m])) {
      return *e;
    }
  }
  std::set<std::string, std::less<>> names;
  for (std::size_t a = 0; a < gltf.animations.size(); ++a) {
    ModelClip clip;
    if (auto e = ReadClip(gltf, a, order, doc, clip)) {
      return *e;
    }
    // Clips are looked up by name, so a second one of the same name could not be reached through
    // FindClip.
    if (!names.insert(clip.name).second) {
      return doc.Child("animations").Child(a).Named(clip.name).Error("the clip is named twice");
    }
    model.clips.push_back(std::move(clip));
  }
  return model;
}

// The channel's value at time, between the keys either side.
glm::vec4 SampleChannel(const ModelChannel& channel, float time) {
  const std::vector<float>& t = channel.times;
  // Times outside the keys hold the end values. This also guarantees that the search below finds a
  // key with one before it, and it answers for a channel with a single key.
  if (time <= t.front()) {
    return channel.values.front();
  }
  if (time >= t.back()) {
    return channel.values.back();
  }
  // Finds the first key later than time. With keys at 0, 1 and 2 and time 1.25, next is the key at
  // 2, prev the key at 1 and share 0.25; exactly on a key, share is 0 and that key's value
  // results.
  const auto next =
      static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
  const std::size_t prev = next - 1;
  if (channel.step) {
    return channel.values[prev];
  }
  const float share = (time - t[prev]) / (t[next] - t[prev]);
  const glm::vec4 a = channel.values[prev];
  const glm::vec4 b = channel.values[next];
  if (channel.target != ChannelTarget::Rotation) {
    return a + (b - a) * share;
  }
  // Rotations turn along the arc between the keys, as mixing the four numbers directly would give
  // uneven speed. The stored order is x, y, z, w, so w moves to the front here and back to the end
  // on return.
  const glm::quat q =
      glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), share);
  return {q.x, q.y, q.z, q.w};
}

}  // namespace

// Takes the first match in tree order; nodes may share a name, since Convert checks clip names
// only.
int ModelAsset::FindNode(std::string_view nodeName) const {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name == nodeName) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int ModelAsset::FindClip(std::string_view clipName) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == clipName) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Counts what is drawn, not what is stored: a wheel mesh of 12 triangles held by four nodes counts
// 48.
std::size_t ModelAsset::TriangleCount() const {
  std::size_t count = 0;
  for (const ModelNode& node : nodes) {
    if (node.mesh >= 0) {
      count += meshes[static_cast<std::size_t>(node.mesh)].indices.size() / 3;
    }
  }
  return count;
}

std::vector<NodePose> ModelAsset::RestPose() const {
  std::vector<NodePose> pose(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    pose[i] = nodes[i].rest;
  }
  return pose;
}

// Starts from the rest pose each time, so nodes the clip does not move do not keep values from an
// earlier call. The caller's vector is reused to spare an allocation per frame.
void ModelAsset::Sample(const ModelClip& clip, float time, bool loop,
                        std::vector<NodePose>& pose) const {
  pose.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    pose[i] = nodes[i].rest;
  }
  float at = std::max(time, 0.0f);
  // Wraps a looping clip: at duration 2, time 4.5 becomes 0.5 and time 2 becomes 0. A clip of zero
  // length is left out because fmod by 0 gives NaN; without a loop, SampleChannel holds the last
  // key.
  if (loop && clip.duration > 0.0f) {
    at = std::fmod(at, clip.duration);
  }
  // A channel replaces its part of the rest transform rather than adding to it, so a clip's
  // translation is the full offset from the parent.
  for (const ModelChannel& channel : clip.channels) {
    const glm::vec4 v = SampleChannel(channel, at);
    NodePose& node = pose[static_cast<std::size_t>(channel.node)];
    switch (channel.target) {
      case ChannelTarget::Translation:
        node.translation = glm::vec3(v);
        break;
      case ChannelTarget::Rotation:
        // Keys are stored as the file gave them, so the length is brought back to 1 here;
        // PoseMatrix would otherwise turn a longer quaternion into a distorted matrix.
        node.rotation = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
        break;
      case ChannelTarget::Scale:
        node.scale = glm::vec3(v);
        break;
    }
  }
}

// Scales first, then turns, then moves. Multiplying the rotation's columns by the scale equals
// rotation times a scale matrix, without building one.
glm::mat4 PoseMatrix(const NodePose& pose) {
  glm::mat4 m = glm::mat4_cast(pose.rotation);
  m[0] *= pose.scale.x;
  m[1] *= pose.scale.y;
  m[2] *= pose.scale.z;
  m[3] = glm::vec4(pose.translation, 1.0f);
  return m;
}

// One pass is enough because Convert places parents before children: the parent's matrix is
// finished when a child needs it. The pose must hold an entry for every node, as Sample and
// RestPose provide.
void ModelAsset::ModelSpace(const std::vector<NodePose>& pose, std::vector<glm::mat4>& out) const {
  out.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const glm::mat4 own = PoseMatrix(pose[i]);
    const int parent = nodes[i].parent;
    out[i] = parent < 0 ? own : out[static_cast<std::size_t>(parent)] * own;
  }
}

// Writes the result into a. The weight is clamped, so a blend that runs past its end stays at b;
// at 0.25 a translation from 0 to 4 gives 1. Rotations go by slerp to stay of unit length.
void BlendPoses(std::vector<NodePose>& a, const std::vector<NodePose>& b, float weight) {
  const float w = std::clamp(weight, 0.0f, 1.0f);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    a[i].translation += (b[i].translation - a[i].translation) * w;
    a[i].scale += (b[i].scale - a[i].scale) * w;
    a[i].rotation = glm::slerp(a[i].rotation, b[i].rotation, w);
  }
}

AssetResult<ModelAsset> ModelAsset::Parse(const std::vector<unsigned char>& bytes,
                                          std::string_view file) {
  const AssetPlace doc = AssetPlace::Document(std::string(file));
  // Checked before the reader runs, which also keeps the size well within the unsigned int it is
  // cast to below.
  if (bytes.size() > kMaxModelBytes) {
    return doc.Error("a model may be at most " + std::to_string(kMaxModelBytes) + " bytes");
  }
  tinygltf::TinyGLTF reader;
  tinygltf::Model gltf;
  std::string err;
  std::string warn;
  if (!reader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(),
                                   static_cast<unsigned int>(bytes.size()))) {
    // The reader's message can span lines; the first says what broke.
    std::string first = err.substr(0, err.find('\n'));
    if (first.empty()) {
      first = "unreadable";
    }
    return doc.Error("not a glTF 2.0 binary: " + first);
  }
  return Convert(gltf, file);
}

// Asks for the file's size first, so one over the limit is refused without being read into memory.
// Parse repeats the check for callers that bring their own bytes.
AssetResult<ModelAsset> ModelAsset::Load(const std::filesystem::path& path) {
  const AssetPlace doc = AssetPlace::Document(path.string());
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    return doc.Error("cannot be read");
  }
  if (size > kMaxModelBytes) {
    return doc.Error("a model may be at most " + std::to_string(kMaxModelBytes) + " bytes");
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // A file that has a size but could not be opened leaves the stream failed without reaching its
  // end, and is reported here rather than as an empty model.
  if (!in.good() && !in.eof()) {
    return doc.Error("cannot be read");
  }
  return Parse(bytes, path.string());
}

// Returns shared ownership, so a model found here stays alive for its holder even if Add later
// replaces it in the library.
std::shared_ptr<const ModelAsset> ModelLibrary::Find(std::string_view modelName) const {
  for (const auto& model : models_) {
    if (model->name == modelName) {
      return model;
    }
  }
  return nullptr;
}

// The model must not be null, as its name is read at once. The search finds the first entry whose
// name is not below the new one, which is either its namesake or the place where it belongs.
void ModelLibrary::Add(std::shared_ptr<const ModelAsset> model) {
  const auto at = std::lower_bound(
      models_.begin(), models_.end(), model->name,
      [](const std::shared_ptr<const ModelAsset>& m, const std::string& n) { return m->name < n; });
  // A model of the same name is replaced in its slot, so names stay unique and the order holds.
  if (at != models_.end() && (*at)->name == model->name) {
    *at = std::move(model);
    return;
  }
  models_.insert(at, std::move(model));
}

AssetResult<ModelLibrary> ModelLibrary::Load(const std::filesystem::path& folder) {
  ModelLibrary library;
  std::error_code ec;
  // A path that is absent, or is no folder, gives an empty library and no error, so a game without
  // models still loads.
  if (!std::filesystem::is_directory(folder, ec)) {
    return library;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // The extension must match in case, and folders within this one are not searched.
    if (entry.path().extension() == ".glb") {
      files.push_back(entry.path());
    }
  }
  // The file system lists entries in no promised order; sorting makes the same bad file be
  // reported on each run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto model = ModelAsset::Load(file);
    if (!model) {
      // The models read so far are dropped with the local library, and the caller gets the error
      // alone.
      return *model.error;
    }
    library.Add(std::make_shared<const ModelAsset>(std::move(*model.value)));
  }
  return library;
}

}  // namespace platform
