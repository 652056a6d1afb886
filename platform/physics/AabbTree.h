#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// A dynamic bounding-volume tree over boxes, one item per leaf, for casts that want the nearest
// hit and for overlap tests (after Box2D's dynamic tree). Each leaf keeps a fat box: its item's
// box grown by kMargin, so an item that moves a little changes nothing. One that leaves its fat
// box is taken out and put back where it adds the least area, the path above it refitted and
// balanced. The tree is rebuilt from scratch only when its area cost has grown kRebuildRatio
// times past what the last build left, when half its leaves have gone since, or when many
// leaves came at once. Fat boxes only cull: callers test their items' own boxes. A box with a
// bound that is not finite (NaN, infinity, or past 1e18 either side) is kept, its fat box reaching
// 1e18 on that side, so a broken item neither breaks the tree nor hides the others.
class AabbTree {
 public:
  struct Box {
    glm::vec3 min;
    glm::vec3 max;
  };
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  static constexpr float kMargin = 0.1f;
  static constexpr double kRebuildRatio = 1.5;

  // Adds a leaf for item over box and answers its id; it joins the searched tree at the next
  // Update.
  [[nodiscard]] std::uint32_t Insert(const Box& box, std::uint32_t item);
  void Remove(std::uint32_t leaf);
  // Tells leaf its item's box now.
  void Move(std::uint32_t leaf, const Box& box);
  void SetItem(std::uint32_t leaf, std::uint32_t item) { nodes_[leaf].child2 = item; }
  // Links the leaves added since the last call (by one rebuild when they are many) and rebuilds
  // a degraded tree. Cast and Overlap see the leaves linked so far.
  void Update();
  // Builds the inner nodes anew, top down, over every leaf's fat box.
  void Rebuild();

  [[nodiscard]] std::size_t LeafCount() const { return leafCount_; }
  // The summed surface areas of the inner nodes: what a query pays, up to a constant factor.
  [[nodiscard]] double Cost() const { return cost_; }
  // Edges from the root to the deepest leaf; 0 for one leaf or none.
  [[nodiscard]] int Height() const { return root_ == kNone ? 0 : height_[root_]; }
  [[nodiscard]] const Box& FatBox(std::uint32_t leaf) const { return nodes_[leaf].box; }

  // Calls visit(item) for every linked leaf whose fat box, grown by grow on each side, the ray
  // (origin, 1 / direction) enters within limit; visit answers the limit from then on, so a hit
  // found early prunes what lies behind it. Nearer nodes are visited first.
  template <class Visit>
  void Cast(glm::vec3 origin, glm::vec3 inverse, glm::vec3 grow, float limit, Visit&& visit) const {
    if (root_ == kNone) {
      return;
    }
    struct Pending {
      std::uint32_t node;
      float entry;
    };
    Pending stack[kMaxHeight + 2];
    int top = 0;
    const float rootEntry = Entry(nodes_[root_].box, origin, inverse, grow, limit);
    if (rootEntry <= limit) {
      stack[top++] = {root_, rootEntry};
    }
    while (top > 0) {
      const Pending next = stack[--top];
      if (!(next.entry <= limit)) {
        continue;  // a hit found since it was pushed lies nearer
      }
      const Node& node = nodes_[next.node];
      if (node.child1 == kLeaf) {
        limit = visit(node.child2);
        continue;
      }
      Pending a{node.child1, Entry(nodes_[node.child1].box, origin, inverse, grow, limit)};
      Pending b{node.child2, Entry(nodes_[node.child2].box, origin, inverse, grow, limit)};
      // A miss is NaN and fails every comparison, so it is never pushed.
      if (b.entry < a.entry || !(a.entry <= limit)) {
        std::swap(a, b);
      }
      if (b.entry <= limit) {
        stack[top++] = b;
      }
      if (a.entry <= limit) {
        stack[top++] = a;
      }
    }
  }

  // Calls visit(item) for every linked leaf whose fat box overlaps min-max.
  template <class Visit>
  void Overlap(glm::vec3 min, glm::vec3 max, Visit&& visit) const {
    if (root_ == kNone) {
      return;
    }
    std::uint32_t stack[kMaxHeight + 2];
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
      const Node& node = nodes_[stack[--top]];
      if (!Overlaps(node.box, min, max)) {
        continue;
      }
      if (node.child1 == kLeaf) {
        visit(node.child2);
        continue;
      }
      stack[top++] = node.child2;
      stack[top++] = node.child1;
    }
  }

 private:
  // Hot data for the walks. Inner nodes: the two children. Leaves: child1 kLeaf, child2 the
  // item. Free nodes: child1 kFree, child2 the next free node.
  struct Node {
    Box box;
    std::uint32_t child1;
    std::uint32_t child2;
  };
  static constexpr std::uint32_t kLeaf = kNone;
  static constexpr std::uint32_t kFree = kNone - 1;
  static constexpr std::uint32_t kUnlinked = kNone - 1;  // parent of a leaf not yet linked
  // Link rebuilds a tree that grows taller, so the walks' stacks always suffice; a build stays
  // below it (see BuildRange).
  static constexpr int kMaxHeight = 64;
  // Leaves added at once beyond this share of all leaves are linked by a rebuild.
  static constexpr std::size_t kBulkShare = 4;

  // Where the ray enters the grown box, or NaN when it misses it within limit.
  [[gnu::always_inline]] static float Entry(const Box& box, glm::vec3 origin, glm::vec3 inverse,
                                            glm::vec3 grow, float limit) {
    const glm::vec3 t1 = (box.min - grow - origin) * inverse;
    const glm::vec3 t2 = (box.max + grow - origin) * inverse;
    const glm::vec3 lo = glm::min(t1, t2);
    const glm::vec3 hi = glm::max(t1, t2);
    const float enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
    const float exit = std::min(std::min(hi.x, hi.y), std::min(hi.z, limit));
    return enter <= exit ? enter : std::numeric_limits<float>::quiet_NaN();
  }
  [[gnu::always_inline]] static bool Overlaps(const Box& box, glm::vec3 min, glm::vec3 max) {
    return box.min.x <= max.x && min.x <= box.max.x && box.min.y <= max.y && min.y <= box.max.y &&
           box.min.z <= max.z && min.z <= box.max.z;
  }

  std::uint32_t Allocate();
  void Free(std::uint32_t node);
  [[nodiscard]] bool IsLeaf(std::uint32_t node) const { return nodes_[node].child1 == kLeaf; }
  // Puts a leaf into the tree beside the node where it adds the least area.
  void Link(std::uint32_t leaf);
  // Takes a linked leaf out; its parent goes and the sibling takes the parent's place.
  void Unlink(std::uint32_t leaf);
  // Walks up from node, fitting each box to its children and balancing, while anything changes.
  void Refit(std::uint32_t node);
  // Box2D's AVL step: where node's children differ in height by more than one, the taller
  // rises (see Rotate). Answers the node now standing where node stood.
  std::uint32_t Balance(std::uint32_t node);
  std::uint32_t Rotate(std::uint32_t node, bool second);
  std::uint32_t BuildRange(std::span<std::uint32_t> leaves, std::uint32_t parent, int depth);
  [[nodiscard]] bool Degraded() const;

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> parent_;  // kNone for the root
  std::vector<int> height_;            // 0 for leaves
  std::vector<std::uint32_t> unlinked_;
  std::uint32_t root_ = kNone;
  std::uint32_t free_ = kNone;
  std::size_t leafCount_ = 0;
  double cost_ = 0.0;
  double builtCost_ = 0.0;
  std::size_t builtLeaves_ = 0;
};

}  // namespace platform
