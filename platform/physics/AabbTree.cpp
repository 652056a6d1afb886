#include "platform/physics/AabbTree.h"

namespace platform {

namespace {
glm::vec3 Centre(const AabbTree::Box& box) { return (box.min + box.max) * 0.5f; }
}  // namespace

void AabbTree::Build(std::span<const Box> boxes) {
  nodes_.clear();
  items_.resize(boxes.size());
  for (std::uint32_t i = 0; i < items_.size(); ++i) items_[i] = i;
  if (boxes.empty()) return;
  nodes_.reserve(2 * boxes.size() / kLeafSize + 2);
  BuildRange(boxes, 0, static_cast<std::uint32_t>(items_.size()), 0);
}

// Splits at the median of the centres along the widest axis of the centres; halves that are
// this even keep the depth near log2(n / kLeafSize), far inside the cast's stack.
std::uint32_t AabbTree::BuildRange(std::span<const Box> boxes, std::uint32_t begin,
                                   std::uint32_t end, int depth) {
  const std::uint32_t index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back({});
  glm::vec3 min = boxes[items_[begin]].min;
  glm::vec3 max = boxes[items_[begin]].max;
  glm::vec3 centreMin = Centre(boxes[items_[begin]]);
  glm::vec3 centreMax = centreMin;
  for (std::uint32_t i = begin + 1; i < end; ++i) {
    const Box& box = boxes[items_[i]];
    min = glm::min(min, box.min);
    max = glm::max(max, box.max);
    centreMin = glm::min(centreMin, Centre(box));
    centreMax = glm::max(centreMax, Centre(box));
  }
  if (end - begin <= kLeafSize || depth >= kMaxDepth - 2) {
    nodes_[index] = Node{min, begin, max, end - begin};
    return index;
  }
  const glm::vec3 extent = centreMax - centreMin;
  const int axis =
      extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  const std::uint32_t middle = begin + (end - begin) / 2;
  std::nth_element(items_.begin() + begin, items_.begin() + middle, items_.begin() + end,
                   [&boxes, axis](std::uint32_t a, std::uint32_t b) {
                     const float ca = boxes[a].min[axis] + boxes[a].max[axis];
                     const float cb = boxes[b].min[axis] + boxes[b].max[axis];
                     return ca < cb || (ca == cb && a < b);
                   });
  BuildRange(boxes, begin, middle, depth + 1);
  const std::uint32_t right = BuildRange(boxes, middle, end, depth + 1);
  nodes_[index] = Node{min, right, max, 0};
  return index;
}

void AabbTree::Refit(std::span<const Box> boxes) {
  // Children come after their parent, so a backward pass sees them first.
  for (std::size_t n = nodes_.size(); n-- > 0;) {
    Node& node = nodes_[n];
    if (node.count > 0) {
      node.min = boxes[items_[node.first]].min;
      node.max = boxes[items_[node.first]].max;
      for (std::uint32_t i = node.first + 1; i < node.first + node.count; ++i) {
        node.min = glm::min(node.min, boxes[items_[i]].min);
        node.max = glm::max(node.max, boxes[items_[i]].max);
      }
    } else {
      const Node& left = nodes_[n + 1];
      const Node& right = nodes_[node.first];
      node.min = glm::min(left.min, right.min);
      node.max = glm::max(left.max, right.max);
    }
  }
}

}  // namespace platform
