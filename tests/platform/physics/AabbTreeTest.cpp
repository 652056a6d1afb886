/*
 * Compares every answer of the bounding box tree with a brute-force pass over the same items. The
 * fixture keeps each item's exact box beside its leaf, changes both together, and after each stage
 * runs random overlap and ray queries against the two. Expected sets are built from the fat boxes,
 * which are larger than the items' own, because those are what the tree culls by. Other tests
 * cover depth, shrinking boxes and bounds that are not finite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/base/Random.h"
#include "platform/physics/AabbTree.h"

using namespace platform;

namespace {

using Box = AabbTree::Box;

// Bounds are inclusive, so boxes that merely touch count as overlapping.
bool Overlaps(const Box& a, const Box& b) {
  return glm::all(glm::lessThanEqual(a.min, b.max)) && glm::all(glm::lessThanEqual(b.min, a.max));
}

bool Contains(const Box& outer, const Box& inner) {
  return glm::all(glm::lessThanEqual(outer.min, inner.min)) &&
         glm::all(glm::lessThanEqual(inner.max, outer.max));
}

// Where the ray enters box grown by grow, within limit, or NaN (which fails every comparison).
float Entry(const Box& box, glm::vec3 origin, glm::vec3 direction, glm::vec3 grow, float limit) {
  // Starting at zero ignores whatever lies behind the origin, and a ray that begins inside the box
  // enters at 0.
  float enter = 0.0f;
  float exit = limit;
  for (int i = 0; i < 3; ++i) {
    // Multiplies by the reciprocal instead of dividing, because Cast is given 1 / direction; the
    // results can then be compared exactly.
    float t1 = (box.min[i] - grow[i] - origin[i]) * (1.0f / direction[i]);
    float t2 = (box.max[i] + grow[i] - origin[i]) * (1.0f / direction[i]);
    // A negative direction meets the max side first, so the two distances are put in order.
    if (t1 > t2) {
      std::swap(t1, t2);
    }
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
  }
  return enter <= exit ? enter : std::numeric_limits<float>::quiet_NaN();
}

// Boxes that come, go and wander, the tree that follows them, and the brute-force answers it
// must give: every query meets exactly the leaves whose fat boxes it meets, and every fat box
// holds its item's box.
struct TreeFixture : ::testing::Test {
  struct Item {
    Box box;
    std::uint32_t leaf;
    bool live;
  };
  AabbTree tree;
  // A fixed seed gives the same boxes and queries on each run, so a failure can be repeated.
  Random random{11};
  std::vector<Item> items;

  glm::vec3 Point(float half) {
    return {random.Range(-half, half), random.Range(-half / 4, half / 4),
            random.Range(-half, half)};
  }
  Box Around(glm::vec3 centre) {
    const glm::vec3 half{random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f),
                         random.Range(0.1f, 2.0f)};
    return {centre - half, centre + half};
  }
  // The item's index in the vector is the number the tree reports back. Items are therefore never
  // erased, only marked as not live, or later indices would shift.
  void Add(const Box& box) {
    const auto item = static_cast<std::uint32_t>(items.size());
    items.push_back({box, tree.Insert(box, item), true});
  }
  void Move(Item& item, glm::vec3 by) {
    item.box = {item.box.min + by, item.box.max + by};
    tree.Move(item.leaf, item.box);
  }
  void Remove(Item& item) {
    tree.Remove(item.leaf);
    item.live = false;
  }
  std::vector<std::uint32_t> Live() const {
    std::vector<std::uint32_t> live;
    for (std::uint32_t i = 0; i < items.size(); ++i) {
      if (items[i].live) {
        live.push_back(i);
      }
    }
    return live;
  }

  void Check(const char* stage) {
    SCOPED_TRACE(stage);
    // Comes before any question to the tree, so that the stage's inserts, moves and removals are
    // taken in first.
    tree.Update();
    const std::vector<std::uint32_t> live = Live();
    ASSERT_EQ(tree.LeafCount(), live.size());
    for (std::uint32_t i : live) {
      ASSERT_TRUE(Contains(tree.FatBox(items[i].leaf), items[i].box));
    }
    for (int q = 0; q < 40; ++q) {
      const Box query = Around(Point(60.0f));
      std::vector<std::uint32_t> got;
      tree.Overlap(query.min, query.max, [&](std::uint32_t item) { got.push_back(item); });
      std::vector<std::uint32_t> expected;
      for (std::uint32_t i : live) {
        if (Overlaps(tree.FatBox(items[i].leaf), query)) {
          expected.push_back(i);
        }
      }
      // The tree reports leaves in its own order, while expected is built in ascending order. A
      // leaf reported twice would fail the comparison too.
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, expected) << "overlap " << q;
    }
    for (int r = 0; r < 40; ++r) {
      const glm::vec3 origin = Point(70.0f);
      const glm::vec3 direction = glm::normalize(Point(60.0f) - origin);
      const glm::vec3 grow{r % 2 ? 0.5f : 0.0f};
      // Every third ray has no limit and every second one is grown, so six rays in a row cover
      // each pairing of the two.
      const float limit = r % 3 ? 80.0f : std::numeric_limits<float>::infinity();
      std::vector<std::uint32_t> got;
      // Returning the unchanged limit keeps the cast from narrowing, so it has to report every box
      // in reach.
      tree.Cast(origin, 1.0f / direction, grow, limit, [&](std::uint32_t item) {
        got.push_back(item);
        return limit;
      });
      std::vector<std::uint32_t> expected;
      for (std::uint32_t i : live) {
        if (Entry(tree.FatBox(items[i].leaf), origin, direction, grow, limit) <= limit) {
          expected.push_back(i);
        }
      }
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, expected) << "cast " << r;

      // Answering each box's own entry as the new limit finds the nearest box.
      float nearest = limit;
      tree.Cast(origin, 1.0f / direction, grow, limit, [&](std::uint32_t item) {
        // A miss gives NaN as the second argument, and std::min then returns the first, so nearest
        // stays as it was.
        nearest = std::min(nearest, Entry(items[item].box, origin, direction, grow, nearest));
        return nearest;
      });
      float truth = limit;
      for (std::uint32_t i : live) {
        truth = std::min(truth, Entry(items[i].box, origin, direction, grow, truth));
      }
      ASSERT_EQ(nearest, truth) << "nearest " << r;
    }
  }
};

}  // namespace

TEST_F(TreeFixture, QueriesMeetExactlyTheFatBoxesThroughInsertsMovesAndRemovals) {
  for (int i = 0; i < 300; ++i) {
    Add(Around(Point(50.0f)));
  }
  Check("built at once");
  for (int i = 0; i < 20; ++i) {
    Add(Around(Point(50.0f)));
  }
  Check("a few linked one by one");
  for (std::uint32_t i = 0; i < items.size(); i += 3) {
    Move(items[i], Point(0.05f));
  }
  Check("moved within the margin");
  for (std::uint32_t i = 1; i < items.size(); i += 3) {
    Move(items[i], Point(8.0f));
  }
  Check("moved out of their fat boxes");
  for (std::uint32_t i = 0; i < items.size(); i += 4) {
    Remove(items[i]);
  }
  Check("removed");
  for (int step = 0; step < 50; ++step) {
    // Live returns a copy, and the fifty rounds pass without an Update in between, so the tree
    // gets many moves per leaf at once.
    for (std::uint32_t i : Live()) {
      Move(items[i], Point(1.0f));
    }
  }
  Check("wandered");
  for (std::uint32_t i : Live()) {
    if (i % 5 != 0) {
      Remove(items[i]);
    }
  }
  Check("most removed");
  for (std::uint32_t i : Live()) {
    Remove(items[i]);
  }
  Check("emptied");
  Add(Around(Point(50.0f)));
  Check("one again");
}

TEST_F(TreeFixture, LeavesAddedOneByOneAlongALineKeepTheTreeShallow) {
  // The worst order for linking leaves one at a time: each lands beside the last.
  for (int i = 0; i < 2000; ++i) {
    const glm::vec3 at{static_cast<float>(i), 0.0f, 0.0f};
    Add({at - 0.4f, at + 0.4f});
    // Updating after each insert makes the tree link a single leaf each time instead of building
    // from all 2000 together.
    tree.Update();
  }
  // log2 of 2000 is about 10.97, and twice that is just under 22.
  EXPECT_LE(tree.Height(), 22);  // twice log2 of the leaf count
  Check("line");
}

TEST_F(TreeFixture, FatBoxesAbsorbSmallMovesAndFollowShrinks) {
  Add({glm::vec3(-1.0f), glm::vec3(1.0f)});
  Add({glm::vec3(9.0f), glm::vec3(11.0f)});
  tree.Update();
  Item& item = items[0];
  const Box fat = tree.FatBox(item.leaf);
  Move(item, {AabbTree::kMargin * 0.5f, 0.0f, 0.0f});
  EXPECT_EQ(tree.FatBox(item.leaf).min, fat.min);
  EXPECT_EQ(tree.FatBox(item.leaf).max, fat.max);
  // Shrunk to a point, the fat box must not keep culling for the old size.
  item.box = {glm::vec3(0.0f), glm::vec3(0.0f)};
  // The point still lies inside the old fat box, so a test for containment alone would leave that
  // box at its old size.
  tree.Move(item.leaf, item.box);
  EXPECT_TRUE(Contains({glm::vec3(-2.0f * AabbTree::kMargin), glm::vec3(2.0f * AabbTree::kMargin)},
                       tree.FatBox(item.leaf)));
  Check("shrunk");
}

// A box with a bound that is no finite number (an item whose size or position overflowed)
// neither breaks the build, whose bins are indexed from the leaves' centres, nor hides the
// items around it.
TEST_F(TreeFixture, BoxesWithBoundsThatAreNotFiniteKeepTheTreeSound) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    Box box;
  } cases[] = {
      {"infinite size", {glm::vec3(-1.0f), glm::vec3(kInf)}},
      {"infinite both ways", {glm::vec3(-kInf), glm::vec3(kInf)}},
      {"at infinity", {glm::vec3(kInf), glm::vec3(kInf)}},
      {"NaN bounds", {glm::vec3(kNaN), glm::vec3(kNaN)}},
      {"NaN on one axis", {{kNaN, 0.0f, 0.0f}, {1.0f, kNaN, 1.0f}}},
      {"past any world", {glm::vec3(1e30f), glm::vec3(3e38f)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AabbTree broken;
    std::vector<Box> boxes;
    boxes.reserve(41);
    for (int i = 0; i < 40; ++i) {
      boxes.push_back(Around(Point(30.0f)));
    }
    // The odd box goes in at index 20 of 41, with ordinary ones on both sides, and the index again
    // serves as the item number.
    boxes.insert(boxes.begin() + 20, c.box);
    std::vector<std::uint32_t> leaves;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
      leaves.push_back(broken.Insert(boxes[i], i));
    }
    broken.Update();
    broken.Rebuild();
    // Moved there too, and back among the others.
    broken.Move(leaves[3], c.box);
    broken.Update();
    broken.Move(leaves[3], boxes[3]);
    broken.Update();
    EXPECT_TRUE(std::isfinite(broken.Cost()));
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
      const Box& fat = broken.FatBox(leaves[i]);
      for (int axis = 0; axis < 3; ++axis) {
        // Holds for the odd box too: its fat box must be finite even though its own bounds are
        // not.
        ASSERT_TRUE(std::isfinite(fat.min[axis]) && std::isfinite(fat.max[axis])) << i;
      }
      // A finite fat box cannot contain infinite bounds, and comparisons with NaN are false, so
      // containment is asked of the other forty only.
      if (i == 20) {
        continue;
      }
      ASSERT_TRUE(Contains(fat, boxes[i])) << i;
      bool found = false;
      // Each ordinary item is looked up by its own box, which must find at least itself despite
      // the odd neighbour.
      broken.Overlap(boxes[i].min, boxes[i].max, [&](std::uint32_t item) { found |= item == i; });
      EXPECT_TRUE(found) << i;
    }
  }
}
