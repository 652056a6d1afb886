#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// A bounding-volume tree over a list of boxes, for casts that want the nearest hit. Built once
// for a set of boxes and refitted while only their placements change; the items it reports
// are indices into the list it was built from.
class AabbTree {
 public:
  struct Box {
    glm::vec3 min;
    glm::vec3 max;
  };

  // Builds the tree for boxes from scratch.
  void Build(std::span<const Box> boxes);
  // Moves the node bounds to boxes, which must be the list the tree was built for.
  void Refit(std::span<const Box> boxes);
  [[nodiscard]] bool Empty() const { return nodes_.empty(); }
  [[nodiscard]] std::size_t ItemCount() const { return items_.size(); }

  // Calls visit(index) for every item whose node box, grown by grow on each side, the ray
  // (origin, 1 / direction) enters within limit; visit answers the limit from then on, so a
  // hit found early prunes what lies behind it. Nearer nodes are visited first.
  template <class Visit>
  void Cast(glm::vec3 origin, glm::vec3 inverse, glm::vec3 grow, float limit, Visit&& visit) const {
    if (nodes_.empty()) return;
    std::uint32_t stack[kMaxDepth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[stack[--top]];
      if (Entry(node, origin, inverse, grow, limit) > limit) continue;
      if (node.count > 0) {
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
          limit = visit(items_[i]);
        continue;
      }
      const std::uint32_t self = static_cast<std::uint32_t>(&node - nodes_.data());
      std::uint32_t nearChild = self + 1;
      std::uint32_t farChild = node.first;
      const float nearEntry = Entry(nodes_[nearChild], origin, inverse, grow, limit);
      const float farEntry = Entry(nodes_[farChild], origin, inverse, grow, limit);
      if (farEntry < nearEntry) std::swap(nearChild, farChild);
      if (top + 2 > kMaxDepth) return;  // cannot happen for trees Build makes
      stack[top++] = farChild;
      stack[top++] = nearChild;
    }
  }

 private:
  // Inner nodes: count 0, left child right after the node, right child at first.
  // Leaves: items_[first, first + count).
  struct Node {
    glm::vec3 min;
    std::uint32_t first;
    glm::vec3 max;
    std::uint32_t count;
  };
  static constexpr int kMaxDepth = 64;
  static constexpr std::uint32_t kLeafSize = 4;

  // Where the ray enters the grown node box, or +infinity when it misses it within limit.
  [[gnu::always_inline]] static float Entry(const Node& node, glm::vec3 origin, glm::vec3 inverse,
                                            glm::vec3 grow, float limit) {
    const glm::vec3 t1 = (node.min - grow - origin) * inverse;
    const glm::vec3 t2 = (node.max + grow - origin) * inverse;
    const glm::vec3 lo = glm::min(t1, t2);
    const glm::vec3 hi = glm::max(t1, t2);
    const float enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
    const float exit = std::min(std::min(hi.x, hi.y), std::min(hi.z, limit));
    return enter <= exit ? enter : std::numeric_limits<float>::infinity();
  }
  std::uint32_t BuildRange(std::span<const Box> boxes, std::uint32_t begin, std::uint32_t end,
                           int depth);

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> items_;
};

}  // namespace platform
