#include "platform/physics/AabbTree.h"

namespace platform {

namespace {

using Box = AabbTree::Box;

Box Union(const Box& a, const Box& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

// Half the surface area: the chance, up to a constant, that a ray through the scene meets it.
double Area(const Box& box) {
  const glm::vec3 e = box.max - box.min;
  return static_cast<double>(e.x * e.y + e.y * e.z + e.z * e.x);
}

bool Contains(const Box& outer, const Box& inner) {
  return glm::all(glm::lessThanEqual(outer.min, inner.min)) &&
         glm::all(glm::lessThanEqual(inner.max, outer.max));
}

Box Grown(const Box& box, float by) { return {box.min - by, box.max + by}; }

// No fat box reaches past this either side of 0: three products of two extents stay a finite
// float, so the areas the tree sums and compares are numbers.
constexpr float kReach = 1e18f;

// The box with every bound within kReach and a NaN bound at its far end, so that the build
// never meets a NaN or an infinity (a bin index from one is undefined).
Box Bounded(const Box& box) {
  Box bounded;
  for (int axis = 0; axis < 3; ++axis) {
    // std::max(a, NaN) is a and std::min(a, NaN) is a: a NaN falls to the first argument.
    bounded.min[axis] = std::max(-kReach, std::min(box.min[axis], kReach));
    bounded.max[axis] = std::min(kReach, std::max(box.max[axis], -kReach));
  }
  return bounded;
}

bool SameBox(const Box& a, const Box& b) { return a.min == b.min && a.max == b.max; }

constexpr float kHuge = std::numeric_limits<float>::max();
constexpr int kBins = 16;
constexpr int kSahDepth = 32;

}  // namespace

std::uint32_t AabbTree::Allocate() {
  if (free_ != kNone) {
    const std::uint32_t node = free_;
    free_ = nodes_[node].child2;
    return node;
  }
  nodes_.push_back({});
  parent_.push_back(kNone);
  height_.push_back(0);
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

void AabbTree::Free(std::uint32_t node) {
  nodes_[node].child1 = kFree;
  nodes_[node].child2 = free_;
  free_ = node;
}

std::uint32_t AabbTree::Insert(const Box& box, std::uint32_t item) {
  const std::uint32_t leaf = Allocate();
  nodes_[leaf] = {Grown(Bounded(box), kMargin), kLeaf, item};
  parent_[leaf] = kUnlinked;
  height_[leaf] = 0;
  unlinked_.push_back(leaf);
  ++leafCount_;
  return leaf;
}

void AabbTree::Remove(std::uint32_t leaf) {
  if (parent_[leaf] == kUnlinked) {
    std::erase(unlinked_, leaf);
  } else {
    Unlink(leaf);
  }
  Free(leaf);
  --leafCount_;
}

void AabbTree::Move(std::uint32_t leaf, const Box& box) {
  // Still inside its fat box, and that box not left far too big by a shrink: nothing to do.
  const Box& fat = nodes_[leaf].box;
  if (Contains(fat, box) && Contains(Grown(box, 2.0f * kMargin), fat)) {
    return;
  }
  nodes_[leaf].box = Grown(Bounded(box), kMargin);
  if (parent_[leaf] == kUnlinked) {
    return;
  }
  Unlink(leaf);
  Link(leaf);
}

void AabbTree::Update() {
  if (unlinked_.empty()) {
    if (Degraded()) {
      Rebuild();
    }
    return;
  }
  if (unlinked_.size() * kBulkShare >= leafCount_) {
    Rebuild();
    return;
  }
  // A link that makes the tree too tall rebuilds it, which links the rest too.
  const std::vector<std::uint32_t> waiting = std::move(unlinked_);
  unlinked_.clear();
  for (std::uint32_t leaf : waiting) {
    if (parent_[leaf] == kUnlinked) {
      Link(leaf);
    }
  }
  if (Degraded()) {
    Rebuild();
  }
}

bool AabbTree::Degraded() const {
  if (root_ == kNone) {
    return false;
  }
  // Removals lower the cost; once half the leaves are gone the last build is no measure.
  return cost_ > kRebuildRatio * builtCost_ || 2 * leafCount_ < builtLeaves_;
}

void AabbTree::Link(std::uint32_t leaf) {
  if (root_ == kNone) {
    root_ = leaf;
    parent_[leaf] = kNone;
    return;
  }
  // Descend while going down is cheaper than making a new parent here: the new parent costs the
  // combined area, and every node passed on the way grows to hold the leaf.
  const Box box = nodes_[leaf].box;
  std::uint32_t sibling = root_;
  while (!IsLeaf(sibling)) {
    const Node& node = nodes_[sibling];
    const double area = Area(node.box);
    const double combined = Area(Union(node.box, box));
    const double here = 2.0 * combined;
    const double inherited = 2.0 * (combined - area);
    auto below = [&](std::uint32_t child) {
      const Box& childBox = nodes_[child].box;
      const double grown = Area(Union(childBox, box));
      return inherited + (IsLeaf(child) ? grown : grown - Area(childBox));
    };
    const double cost1 = below(node.child1);
    const double cost2 = below(node.child2);
    if (here < cost1 && here < cost2) {
      break;
    }
    sibling = cost1 <= cost2 ? node.child1 : node.child2;
  }

  const std::uint32_t oldParent = parent_[sibling];
  const std::uint32_t parent = Allocate();
  nodes_[parent] = {Union(nodes_[sibling].box, box), sibling, leaf};
  parent_[parent] = oldParent;
  height_[parent] = height_[sibling] + 1;
  cost_ += Area(nodes_[parent].box);
  parent_[sibling] = parent;
  parent_[leaf] = parent;
  if (oldParent == kNone) {
    root_ = parent;
  } else {
    Node& above = nodes_[oldParent];
    (above.child1 == sibling ? above.child1 : above.child2) = parent;
  }
  Refit(parent_[Balance(parent)]);
  if (height_[root_] > kMaxHeight) {
    Rebuild();
  }
}

void AabbTree::Unlink(std::uint32_t leaf) {
  if (leaf == root_) {
    root_ = kNone;
    parent_[leaf] = kUnlinked;
    return;
  }
  const std::uint32_t parent = parent_[leaf];
  const std::uint32_t grand = parent_[parent];
  const Node& p = nodes_[parent];
  const std::uint32_t sibling = p.child1 == leaf ? p.child2 : p.child1;
  cost_ -= Area(p.box);
  parent_[sibling] = grand;
  Free(parent);
  parent_[leaf] = kUnlinked;
  if (grand == kNone) {
    root_ = sibling;
    return;
  }
  Node& above = nodes_[grand];
  (above.child1 == parent ? above.child1 : above.child2) = sibling;
  Refit(grand);
}

void AabbTree::Refit(std::uint32_t node) {
  while (node != kNone) {
    Node& n = nodes_[node];
    const Box before = n.box;
    const int heightBefore = height_[node];
    const Box box = Union(nodes_[n.child1].box, nodes_[n.child2].box);
    cost_ += Area(box) - Area(before);
    n.box = box;
    height_[node] = 1 + std::max(height_[n.child1], height_[n.child2]);
    const std::uint32_t top = Balance(node);
    // What lies above depends on this subtree's box and height only.
    if (SameBox(nodes_[top].box, before) && height_[top] == heightBefore) {
      return;
    }
    node = parent_[top];
  }
}

std::uint32_t AabbTree::Balance(std::uint32_t node) {
  if (IsLeaf(node) || height_[node] < 2) {
    return node;
  }
  const Node& n = nodes_[node];
  const int lean = height_[n.child2] - height_[n.child1];
  if (lean >= -1 && lean <= 1) {
    return node;
  }
  // A rotation that would grow the boxes is not made: balancing by height alone can pair a huge
  // box (the ground) with small ones, raise the area cost past the rebuild limit and bring on a
  // full rebuild every few moves. kMaxHeight still bounds the height.
  const bool second = lean > 1;
  const std::uint32_t up = second ? n.child2 : n.child1;
  const std::uint32_t stays = second ? n.child1 : n.child2;
  const Node& u = nodes_[up];
  const bool firstTaller = height_[u.child1] > height_[u.child2];
  const std::uint32_t keep = firstTaller ? u.child1 : u.child2;
  const std::uint32_t give = firstTaller ? u.child2 : u.child1;
  const Box lowered = Union(nodes_[stays].box, nodes_[give].box);
  const double after = Area(lowered) + Area(Union(lowered, nodes_[keep].box));
  if (after > Area(n.box) + Area(u.box)) {
    return node;
  }
  return Rotate(node, second);
}

// The rising child takes node's place and keeps its taller child; node keeps its other child
// and takes the rising child's shorter one.
std::uint32_t AabbTree::Rotate(std::uint32_t node, bool second) {
  Node& a = nodes_[node];
  const std::uint32_t up = second ? a.child2 : a.child1;
  const std::uint32_t stays = second ? a.child1 : a.child2;
  Node& u = nodes_[up];
  const bool firstTaller = height_[u.child1] > height_[u.child2];
  const std::uint32_t keep = firstTaller ? u.child1 : u.child2;
  const std::uint32_t give = firstTaller ? u.child2 : u.child1;
  cost_ -= Area(a.box) + Area(u.box);

  const std::uint32_t above = parent_[node];
  parent_[up] = above;
  if (above == kNone) {
    root_ = up;
  } else {
    Node& p = nodes_[above];
    (p.child1 == node ? p.child1 : p.child2) = up;
  }
  (second ? a.child2 : a.child1) = give;
  parent_[give] = node;
  a.box = Union(nodes_[stays].box, nodes_[give].box);
  height_[node] = 1 + std::max(height_[stays], height_[give]);
  u.child1 = node;
  u.child2 = keep;
  parent_[node] = up;
  u.box = Union(a.box, nodes_[keep].box);
  height_[up] = 1 + std::max(height_[node], height_[keep]);

  cost_ += Area(a.box) + Area(u.box);
  return up;
}

void AabbTree::Rebuild() {
  std::vector<std::uint32_t> leaves;
  leaves.reserve(leafCount_);
  // Every other node goes free, lowest first, so the build lays the inner nodes out in the
  // order a walk meets them, each left child right after its parent.
  free_ = kNone;
  for (std::uint32_t n = static_cast<std::uint32_t>(nodes_.size()); n-- > 0;) {
    if (nodes_[n].child1 == kLeaf) {
      leaves.push_back(n);
    } else {
      Free(n);
    }
  }
  std::reverse(leaves.begin(), leaves.end());
  unlinked_.clear();
  cost_ = 0.0;
  root_ = leaves.empty() ? kNone : BuildRange(leaves, kNone, 0);
  builtCost_ = cost_;
  builtLeaves_ = leafCount_;
}

// Splits where the surface-area heuristic says (leaf count times area, summed over the two
// halves, least), judged over kBins bins of the centres along each axis. Past kSahDepth, or
// where every centre falls in one bin, at the median along the widest axis instead: halves
// that even bound the height by kSahDepth plus log2 of the leaf count.
std::uint32_t AabbTree::BuildRange(std::span<std::uint32_t> leaves, std::uint32_t parent,
                                   int depth) {
  if (leaves.size() == 1) {
    parent_[leaves[0]] = parent;
    return leaves[0];
  }
  auto centre = [this](std::uint32_t leaf) { return nodes_[leaf].box.min + nodes_[leaf].box.max; };
  glm::vec3 lo = centre(leaves[0]);
  glm::vec3 hi = lo;
  for (std::uint32_t leaf : leaves) {
    lo = glm::min(lo, centre(leaf));
    hi = glm::max(hi, centre(leaf));
  }
  const glm::vec3 extent = hi - lo;

  struct Bin {
    Box box{glm::vec3(kHuge), glm::vec3(-kHuge)};
    std::size_t count = 0;
  };
  auto binOf = [&](std::uint32_t leaf, int axis) {
    const float at = (centre(leaf)[axis] - lo[axis]) * (kBins / extent[axis]);
    return std::min(static_cast<int>(at), kBins - 1);
  };
  double bestCost = std::numeric_limits<double>::infinity();
  int bestAxis = -1;
  int bestSplit = 0;
  for (int axis = 0; depth < kSahDepth && axis < 3; ++axis) {
    if (!(extent[axis] > 0.0f)) {
      continue;
    }
    Bin bins[kBins];
    for (std::uint32_t leaf : leaves) {
      Bin& bin = bins[binOf(leaf, axis)];
      bin.box = Union(bin.box, nodes_[leaf].box);
      ++bin.count;
    }
    double leftCost[kBins];
    Box box = bins[0].box;
    std::size_t count = 0;
    for (int i = 0; i < kBins - 1; ++i) {
      box = Union(box, bins[i].box);
      count += bins[i].count;
      leftCost[i] = count ? Area(box) * static_cast<double>(count) : 0.0;
    }
    box = bins[kBins - 1].box;
    count = 0;
    for (int split = kBins - 1; split > 0; --split) {
      box = Union(box, bins[split].box);
      count += bins[split].count;
      if (count == 0 || count == leaves.size()) {
        continue;
      }
      const double cost = leftCost[split - 1] + Area(box) * static_cast<double>(count);
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestSplit = split;
      }
    }
  }

  std::size_t middle = leaves.size() / 2;
  if (bestAxis >= 0) {
    const auto right = std::partition(leaves.begin(), leaves.end(), [&](std::uint32_t leaf) {
      return binOf(leaf, bestAxis) < bestSplit;
    });
    middle = static_cast<std::size_t>(right - leaves.begin());
  } else {
    const int axis =
        extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    std::nth_element(leaves.begin(), leaves.begin() + static_cast<std::ptrdiff_t>(middle),
                     leaves.end(), [&](std::uint32_t a, std::uint32_t b) {
                       const float ca = centre(a)[axis];
                       const float cb = centre(b)[axis];
                       return ca < cb || (ca == cb && a < b);
                     });
  }
  const std::uint32_t node = Allocate();
  parent_[node] = parent;
  const std::uint32_t left = BuildRange(leaves.first(middle), node, depth + 1);
  const std::uint32_t right = BuildRange(leaves.subspan(middle), node, depth + 1);
  nodes_[node] = {Union(nodes_[left].box, nodes_[right].box), left, right};
  height_[node] = 1 + std::max(height_[left], height_[right]);
  cost_ += Area(nodes_[node].box);
  return node;
}

}  // namespace platform
