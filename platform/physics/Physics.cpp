#include "platform/physics/Physics.h"

#include "platform/base/Segments.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {

// Serves three kinds of test: a squared segment length (so a segment shorter than 1e-6 is a
// point), a direction's part along a box axis, and, times baba, the squared sine between a ray and
// a capsule's axis.
constexpr float kParallelEpsilon = 1e-12f;
// Stands in for a zero direction component so that its inverse stays finite in the slab test.
constexpr float kTinyDirection = 1e-30f;
// Below this distance a point counts as on (or in) a shape's core.
constexpr float kCoreEpsilon = 1e-6f;
constexpr float kFriction = 0.6f;
constexpr float kRestitution = 0.0f;
// Each step keeps 0.618 of the interval, so 40 steps leave about 4e-9 of it, finer than a float
// near 1 can tell apart.
constexpr int kClosestPointSteps = 40;
constexpr float kGoldenRatio = 0.618034f;

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;  // unit length
  glm::vec3 inverse;    // 1 / direction, finite
};

// point lies on the surface the ray was tested against, which may be a grown one; the sweeps then
// move it onto the real shape.
struct ShapeHit {
  float t;
  glm::vec3 point;
  glm::vec3 normal;
};

// Overlap of two shapes: normal points from the second towards the first.
struct Touch {
  glm::vec3 normal;
  // Moving the first shape by normal * depth parts the two.
  float depth;
  // Midway through the overlap for two round shapes or two boxes, on the box's surface for a round
  // shape against a box.
  glm::vec3 point;
};

bool IsFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Ray RayAlong(glm::vec3 origin, glm::vec3 unitDirection) {
  Ray ray{origin, unitDirection, {}};
  for (int i = 0; i < 3; ++i) {
    const float d = unitDirection[i];
    // With a true infinity, an origin lying exactly on a slab's plane would give 0 * infinity, a
    // NaN. With 1e30 it gives 0, and a plane 1 away gives 1e30, which leaves the other axes to
    // decide. copysign keeps the side, even for -0.
    ray.inverse[i] = 1.0f / (std::abs(d) < kTinyDirection ? std::copysign(kTinyDirection, d) : d);
  }
  return ray;
}

// Fills ray and answers true only for a usable cast: a finite origin, a finite direction longer
// than 0 and a maxDistance of at least 0, which may be infinite. On false, ray is left as it was.
// Distances later count in world units because the direction is normalised here.
bool MakeRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, Ray& ray) {
  const float length = glm::length(direction);
  // Written so that NaN fails every test.
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f) || !IsFinite(origin)) {
    return false;
  }
  ray = RayAlong(origin, direction / length);
  return true;
}

[[gnu::always_inline]] inline bool RayHitsAabb(const Ray& ray, glm::vec3 min, glm::vec3 max,
                                               float limit) {
  // Slab test: the ray is in the box between the latest entry and the earliest exit over the three
  // axes. From x = 0 along +x, a box spanning x 2 to 4 gives enter 2 and exit 4; a limit of 1
  // pulls exit down to 1, so it is a miss. The 0 in enter drops boxes behind the origin.
  const glm::vec3 t1 = (min - ray.origin) * ray.inverse;
  const glm::vec3 t2 = (max - ray.origin) * ray.inverse;
  const glm::vec3 lo = glm::min(t1, t2);
  const glm::vec3 hi = glm::max(t1, t2);
  const float enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
  const float exit = std::min(std::min(hi.x, hi.y), std::min(hi.z, limit));
  return enter <= exit;
}

// The tree visits shapes nearest first, not in registration order: on an exact tie the
// earlier registered collider wins, as a scan in order would answer.
bool IsNearer(const ShapeHit& hit, std::size_t index, const std::optional<ShapeHit>& nearest,
              std::size_t nearestIndex) {
  // This needs hits at exactly the current limit to get this far, which is why the shape tests
  // reject t > limit and not t >= limit.
  return !nearest || hit.t < nearest->t || (hit.t == nearest->t && index < nearestIndex);
}

float DistanceSquared(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  const glm::vec3 ab = b - a;
  const float abab = glm::dot(ab, ab);
  // Guards the division below: for a segment that is a point, abab may be 0. Spheres come through
  // here with both ends equal.
  if (abab <= kParallelEpsilon) {
    return a;
  }
  return a + ab * std::clamp(glm::dot(p - a, ab) / abab, 0.0f, 1.0f);
}

// Coordinates along the box's own axes, measured from its center. Dot products suffice because the
// axes are taken as unit length and perpendicular; FromBox is the way back.
glm::vec3 ToBox(const WorldShape& box, glm::vec3 p) {
  const glm::vec3 d = p - box.center;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

glm::vec3 FromBox(const WorldShape& box, glm::vec3 local) {
  return box.center + box.axes[0] * local.x + box.axes[1] * local.y + box.axes[2] * local.z;
}

glm::vec3 ClosestOnBox(const WorldShape& box, glm::vec3 p) {
  // A point inside the box is its own closest point, so callers read a distance of 0 as inside.
  return FromBox(box, glm::clamp(ToBox(box, p), -box.halfExtents, box.halfExtents));
}

// The point of segment a-b nearest to the box (the distance along it is convex).
glm::vec3 SegmentPointNearestBox(glm::vec3 a, glm::vec3 b, const WorldShape& box) {
  if (DistanceSquared(a, b) <= kParallelEpsilon) {
    return a;
  }
  auto cost = [&](float t) {
    const glm::vec3 p = a + (b - a) * t;
    return DistanceSquared(p, ClosestOnBox(box, p));
  };
  float lo = 0.0f;
  float hi = 1.0f;
  float x1 = hi - kGoldenRatio * (hi - lo);
  float x2 = lo + kGoldenRatio * (hi - lo);
  float f1 = cost(x1);
  float f2 = cost(x2);
  for (int step = 0; step < kClosestPointSteps; ++step) {
    // Golden-section search. The first probes stand at 0.382 and 0.618; if the left one is no
    // worse, the interval becomes 0 to 0.618, the old 0.382 serves as its right probe and a single
    // new cost is taken at 0.236. On a tie a convex cost has a minimum between the probes, so the
    // part kept still holds one.
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGoldenRatio * (hi - lo);
      f1 = cost(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGoldenRatio * (hi - lo);
      f2 = cost(x2);
    }
  }
  // The ends are candidates too: the search only narrows the inside of the interval.
  float best = (lo + hi) * 0.5f;
  float bestCost = cost(best);
  for (float end : {0.0f, 1.0f}) {
    if (const float c = cost(end); c < bestCost) {
      best = end;
      bestCost = c;
    }
  }
  return a + (b - a) * best;
}

std::optional<ShapeHit> RaySphere(const Ray& ray, glm::vec3 center, float radius, float limit) {
  // Solved from a point one radius short of where the ray could first come within radius, not
  // from its origin: the quadratic then works on small numbers, and a far origin costs it no
  // precision. That point is clearly outside unless it is the origin.
  const float t0 = std::max(glm::dot(center - ray.origin, ray.direction) - 2.0f * radius, 0.0f);
  // With a sphere of radius 1 centered 100 ahead, t0 is 98 and m is 2 long, so c = 3, b = -2 and
  // disc = 1, and t = 98 + 2 - 1 = 99.
  const glm::vec3 m = ray.origin + ray.direction * t0 - center;
  const float c = glm::dot(m, m) - radius * radius;
  if (c < 0.0f) {
    return std::nullopt;  // starts inside
  }
  const float b = glm::dot(m, ray.direction);
  if (b > 0.0f) {
    return std::nullopt;  // heads away
  }
  const float disc = b * b - c;
  if (disc < 0.0f) {
    return std::nullopt;
  }
  // Rounding can push the root just below 0 for a start on the surface; it is held at t0 so that
  // the hit does not lie behind the start.
  const float t = t0 + std::max(-b - std::sqrt(disc), 0.0f);
  if (t > limit) {
    return std::nullopt;
  }
  const glm::vec3 point = ray.origin + ray.direction * t;
  // A sphere of radius 0 has no surface direction, so the hit faces back along the ray.
  const glm::vec3 normal = radius > 0.0f ? (point - center) / radius : -ray.direction;
  return ShapeHit{t, point, normal};
}

std::optional<ShapeHit> RayCapsule(const Ray& from, glm::vec3 a, glm::vec3 b, float radius,
                                   float limit) {
  const glm::vec3 ba = b - a;
  const float baba = glm::dot(ba, ba);
  if (baba <= kParallelEpsilon) {
    return RaySphere(from, a, radius, limit);
  }
  // As for the sphere, solved from a point as far again short of the capsule's bounding sphere;
  // the answers count from the origin again.
  const float reach = 0.5f * std::sqrt(baba) + radius;
  const float t0 =
      std::max(glm::dot((a + b) * 0.5f - from.origin, from.direction) - 2.0f * reach, 0.0f);
  // When t0 is above 0 the capsule lies wholly beyond it, so a limit short of t0 rules out a hit
  // before the costlier work.
  if (t0 > limit) {
    return std::nullopt;
  }
  Ray ray = from;
  ray.origin += ray.direction * t0;
  // From here t and limit count from the moved origin; each hit leaves through counted, which adds
  // t0 back.
  limit -= t0;
  auto counted = [t0](std::optional<ShapeHit> hit) {
    if (hit) {
      hit->t += t0;
    }
    return hit;
  };
  if (DistanceSquared(ray.origin, ClosestOnSegment(a, b, ray.origin)) < radius * radius) {
    return std::nullopt;  // starts inside
  }
  const glm::vec3 oa = ray.origin - a;
  const float bard = glm::dot(ba, ray.direction);
  const float baoa = glm::dot(ba, oa);
  // baba times the squared sine of the angle between ray and axis: 0 when they are parallel, where
  // the side cannot be entered and the division by A would fail.
  const float A = baba - bard * bard;
  // The side: entering the infinite cylinder within the segment's span is the first contact,
  // since the end caps lie inside that cylinder.
  if (A > kParallelEpsilon * baba) {
    // The quadratic for the infinite cylinder, scaled by baba to spare a square root. For the axis
    // from y = -1 to 1, radius 0.5 and a ray from x = -3 along +x: A = 4, B = -12, C = 35 and h =
    // 4, so t = (12 - 2) / 4 = 2.5.
    const float B = baba * glm::dot(ray.direction, oa) - baoa * bard;
    const float C = baba * glm::dot(oa, oa) - baoa * baoa - radius * radius * baba;
    const float h = B * B - A * C;
    if (h >= 0.0f) {
      const float t = (-B - std::sqrt(h)) / A;
      // Position along the axis scaled by baba: 0 at a, baba at b. A hit outside that span belongs
      // to the end caps.
      const float y = baoa + t * bard;
      if (t >= 0.0f && y > 0.0f && y < baba) {
        if (t > limit) {
          return std::nullopt;
        }
        const glm::vec3 point = ray.origin + ray.direction * t;
        const glm::vec3 axisPoint = a + ba * (y / baba);
        const glm::vec3 normal = radius > 0.0f ? (point - axisPoint) / radius : -ray.direction;
        return counted(ShapeHit{t, point, normal});
      }
    }
  }
  // Reached when the ray runs along the axis, misses the cylinder or enters it beyond an end. Both
  // caps are tried, since a ray near the axis direction can pass through the two of them.
  auto capA = RaySphere(ray, a, radius, limit);
  auto capB = RaySphere(ray, b, radius, limit);
  if (capA && capB) {
    return counted(capA->t <= capB->t ? capA : capB);
  }
  return counted(capA ? capA : capB);
}

std::optional<ShapeHit> RayBox(const Ray& ray, const WorldShape& box, glm::vec3 half, float limit) {
  const glm::vec3 o = ToBox(box, ray.origin);
  float enter = -kInfinity;
  float exit = limit;
  int axis = -1;
  float sign = 0.0f;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const float d = glm::dot(ray.direction, box.axes[i]);
    // The origin is inside only if it is strictly within all three slabs. A flat box with a
    // half-size of 0 therefore has no inside and can still be hit.
    if (std::abs(o[i]) >= half[i]) {
      inside = false;
    }
    // A ray along a slab's planes neither enters nor leaves it: outside the slab it misses for
    // good, within it this axis sets no bound.
    if (std::abs(d) < kParallelEpsilon) {
      if (std::abs(o[i]) > half[i]) {
        return std::nullopt;
      }
      continue;
    }
    // With half-size 1, from -5 along the axis, the slab spans t 4 to 6 and is entered by the
    // negative face, so s stays -1. From +5 going the other way the raw values are 6 and 4; they
    // swap and s becomes +1. The normal thus points out of the face entered.
    float t1 = (-half[i] - o[i]) / d;
    float t2 = (half[i] - o[i]) / d;
    float s = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = s;
    }
    exit = std::min(exit, t2);
    // Equality passes, as a flat box is entered and left at the same t.
    if (enter > exit) {
      return std::nullopt;
    }
  }
  if (inside || axis < 0 || exit < 0.0f) {
    return std::nullopt;
  }
  const float t = std::max(enter, 0.0f);
  if (t > limit) {
    return std::nullopt;
  }
  return ShapeHit{t, ray.origin + ray.direction * t, box.axes[axis] * sign};
}

void KeepNearest(std::optional<ShapeHit>& best, const std::optional<ShapeHit>& hit) {
  if (hit && (!best || hit->t < best->t)) {
    best = hit;
  }
}

// A sphere of radius swept along the ray against the box: the ray against the box grown by the
// radius, whose faces are the box's faces pushed out, its edges quarter cylinders and its
// corners eighth spheres.
std::optional<ShapeHit> SweepBox(const Ray& ray, const WorldShape& box, float radius, float limit) {
  if (DistanceSquared(ray.origin, ClosestOnBox(box, ray.origin)) < radius * radius) {
    return std::nullopt;  // starts overlapping
  }
  const glm::vec3 h = box.halfExtents;
  std::optional<ShapeHit> centre;
  const glm::vec3 o = ToBox(box, ray.origin);
  // An origin can lie in the grown box yet not overlap: beside a corner, where the rounding leaves
  // a gap. RayBox would call that start inside and give no hit, so such rays go straight to the
  // pieces below.
  const bool inGrownBox = glm::all(glm::lessThan(glm::abs(o), h + radius));
  if (!inGrownBox) {
    const auto outer = RayBox(ray, box, h + radius, limit);
    if (!outer) {
      return std::nullopt;
    }
    const glm::vec3 q = glm::abs(ToBox(box, outer->point));
    // Counts the axes on which the contact lies beyond the true box. With half-sizes 1 and radius
    // 0.5, a contact at (1.5, 0.3, 0) counts 1 and is on a flat face. At (1.5, 1.3, 0) it counts
    // 2: the square edge was hit there, but the rounded one lies farther in or is missed.
    const int outside = (q.x > h.x) + (q.y > h.y) + (q.z > h.z);
    if (outside <= 1) {
      centre = outer;  // on a face, not in a rounded edge or corner
    }
  }
  if (!centre) {
    // The rounded box as a union of pieces: three boxes, each grown along one axis, and below them
    // twelve capsules along the edges, whose end spheres round the corners. The first hit on any
    // piece is the first on the whole.
    for (int i = 0; i < 3; ++i) {
      glm::vec3 slab = h;
      slab[i] += radius;
      KeepNearest(centre, RayBox(ray, box, slab, limit));
    }
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const int k = (i + 2) % 3;
      for (float sj : {-1.0f, 1.0f}) {
        for (float sk : {-1.0f, 1.0f}) {
          const glm::vec3 base = box.center + box.axes[j] * (sj * h[j]) + box.axes[k] * (sk * h[k]);
          KeepNearest(centre, RayCapsule(ray, base - box.axes[i] * h[i], base + box.axes[i] * h[i],
                                         radius, limit));
        }
      }
    }
    if (!centre) {
      return std::nullopt;
    }
  }
  // centre->t is how far the sphere's center travels. The contact is the box point nearest to that
  // center, and the normal runs from it to the center; with a radius near 0 the two coincide and
  // the piece's own normal stands in.
  const glm::vec3 c = ray.origin + ray.direction * centre->t;
  const glm::vec3 surface = ClosestOnBox(box, c);
  const float gap = glm::length(c - surface);
  const glm::vec3 normal = gap > kCoreEpsilon ? (c - surface) / gap : centre->normal;
  return ShapeHit{centre->t, surface, normal};
}

bool IsRound(const WorldShape& s) { return s.kind != ShapeKind::Box; }

std::optional<ShapeHit> RayShape(const Ray& ray, const WorldShape& s, float limit) {
  if (s.kind == ShapeKind::Box) {
    return RayBox(ray, s, s.halfExtents, limit);
  }
  if (s.kind == ShapeKind::Sphere) {
    return RaySphere(ray, s.center, s.radius, limit);
  }
  return RayCapsule(ray, s.segmentA, s.segmentB, s.radius, limit);
}

std::optional<ShapeHit> SweepShape(const Ray& ray, float radius, const WorldShape& s, float limit) {
  if (s.kind == ShapeKind::Box) {
    return SweepBox(ray, s, radius, limit);
  }
  // Sweeping a sphere against a round shape equals casting a ray against that shape grown by the
  // sphere's radius. The point is then brought back to the true surface, s.radius from the core,
  // and not left at the sphere's center.
  auto hit = RayCapsule(ray, s.segmentA, s.segmentB, s.radius + radius, limit);
  if (!hit) {
    return std::nullopt;
  }
  const glm::vec3 c = ray.origin + ray.direction * hit->t;
  const glm::vec3 core = ClosestOnSegment(s.segmentA, s.segmentB, c);
  const float gap = glm::length(c - core);
  const glm::vec3 normal = gap > kCoreEpsilon ? (c - core) / gap : hit->normal;
  return ShapeHit{hit->t, core + normal * s.radius, normal};
}

std::optional<Touch> RoundAgainstRound(const WorldShape& a, const WorldShape& b) {
  const auto [pa, pb] = ClosestBetweenSegments(a.segmentA, a.segmentB, b.segmentA, b.segmentB);
  const float d = glm::length(pa - pb);
  // Radii 1 and 1 with cores 1.5 apart overlap by 0.5; the point then lies 0.75 from b's core,
  // midway. A depth of exactly 0 still counts as touching.
  const float depth = a.radius + b.radius - d;
  if (depth < 0.0f) {
    return std::nullopt;
  }
  // Cores that cross give no direction, so up is chosen.
  const glm::vec3 normal = d > kCoreEpsilon ? (pa - pb) / d : glm::vec3(0.0f, 1.0f, 0.0f);
  return Touch{normal, depth, pb + normal * (b.radius - depth * 0.5f)};
}

std::optional<Touch> RoundAgainstBox(const WorldShape& a, const WorldShape& box) {
  // Reduces the round shape to one sphere, at the core point nearest to the box. If the core
  // passes through the box this is some point inside it, at distance 0.
  const glm::vec3 p = SegmentPointNearestBox(a.segmentA, a.segmentB, box);
  const glm::vec3 q = ClosestOnBox(box, p);
  const float d = glm::length(p - q);
  if (d > a.radius) {
    return std::nullopt;
  }
  if (d > kCoreEpsilon) {
    return Touch{(p - q) / d, a.radius - d, q};
  }
  // The core is inside the box: leave through the nearest face.
  const glm::vec3 local = ToBox(box, p);
  int axis = 0;
  float least = kInfinity;
  for (int i = 0; i < 3; ++i) {
    // With half-sizes (1, 2, 3) and a local point (0.8, 0, 0), the ways out are 0.2, 2 and 3, so
    // it leaves through +x. The depth adds the radius, because the sphere around that point must
    // clear the face too.
    if (const float pen = box.halfExtents[i] - std::abs(local[i]); pen < least) {
      least = pen;
      axis = i;
    }
  }
  const glm::vec3 normal = box.axes[axis] * (local[axis] >= 0.0f ? 1.0f : -1.0f);
  return Touch{normal, least + a.radius, p + normal * least};
}

// Half the length of the box's shadow on a unit axis. Two boxes are apart along an axis when their
// centers' distance on it exceeds the sum of the two shadows' halves.
float ProjectedRadius(const WorldShape& box, glm::vec3 axis) {
  return box.halfExtents.x * std::abs(glm::dot(box.axes[0], axis)) +
         box.halfExtents.y * std::abs(glm::dot(box.axes[1], axis)) +
         box.halfExtents.z * std::abs(glm::dot(box.axes[2], axis));
}

// Separating axes: the least overlap over the faces and edge pairs of both boxes.
std::optional<Touch> BoxAgainstBox(const WorldShape& a, const WorldShape& b) {
  const glm::vec3 delta = a.center - b.center;
  float least = kInfinity;
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  auto test = [&](glm::vec3 axis) {
    const float length = glm::length(axis);
    if (length < kCoreEpsilon) {
      return true;  // parallel edges: covered by the face axes
    }
    // Overlaps are comparable only along unit axes. Edges at 30 degrees have a cross product of
    // length 0.5, which unscaled would halve their overlap and let it beat a face axis wrongly.
    axis /= length;
    const float dist = glm::dot(delta, axis);
    // For two boxes of half-size 1 with centers 1.5 apart along x, the x axis gives 1 + 1 - 1.5 =
    // 0.5 and y gives 2, so x is the shortest way out. One negative value on any axis proves the
    // boxes apart.
    const float overlap = ProjectedRadius(a, axis) + ProjectedRadius(b, axis) - std::abs(dist);
    if (overlap < 0.0f) {
      return false;
    }
    if (overlap < least) {
      least = overlap;
      normal = dist >= 0.0f ? axis : -axis;
    }
    return true;
  };
  // Face axes go first and the comparison is strict, so an edge pair that merely equals a face's
  // overlap does not replace the face normal.
  for (int i = 0; i < 3; ++i) {
    if (!test(a.axes[i]) || !test(b.axes[i])) {
      return std::nullopt;
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!test(glm::cross(a.axes[i], b.axes[j]))) {
        return std::nullopt;
      }
    }
  }
  // The corner of a that reaches deepest into b.
  glm::vec3 deepest = a.center;
  for (int i = 0; i < 3; ++i) {
    const float along = glm::dot(a.axes[i], normal);
    // An axis square to the normal has no deeper side; 0 keeps its middle, so a box lying flat
    // gets its contact under its center and not at an arbitrary corner.
    const float side = along > kCoreEpsilon ? -1.0f : (along < -kCoreEpsilon ? 1.0f : 0.0f);
    deepest += a.axes[i] * (side * a.halfExtents[i]);
  }
  return Touch{normal, least, deepest + normal * (least * 0.5f)};
}

std::optional<Touch> Overlap(const WorldShape& a, const WorldShape& b) {
  if (IsRound(a) && IsRound(b)) {
    return RoundAgainstRound(a, b);
  }
  if (IsRound(a)) {
    return RoundAgainstBox(a, b);
  }
  if (IsRound(b)) {
    auto touch = RoundAgainstBox(b, a);
    if (touch) {
      // The test ran with the shapes exchanged, so the normal points from a to b and has to be
      // turned; the depth and point hold either way.
      touch->normal = -touch->normal;
    }
    return touch;
  }
  return BoxAgainstBox(a, b);
}

WorldShape MakeSphere(glm::vec3 center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = s.segmentA = s.segmentB = center;
  s.radius = radius;
  return s;
}

bool AabbsOverlap(glm::vec3 minA, glm::vec3 maxA, glm::vec3 minB, glm::vec3 maxB) {
  return minA.x <= maxB.x && minB.x <= maxA.x && minA.y <= maxB.y && minB.y <= maxA.y &&
         minA.z <= maxB.z && minB.z <= maxA.z;
}

WorldShape MakeCapsule(glm::vec3 a, glm::vec3 b, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.center = (a + b) * 0.5f;
  s.segmentA = a;
  s.segmentB = b;
  s.radius = radius;
  return s;
}

// The capsule's shape with its object standing at position and rotation, scaled as it is now.
WorldShape CapsuleAt(const CapsuleCollider& capsule, glm::vec3 position, glm::quat rotation) {
  // The lengths of the matrix columns are the object's scale without its rotation. The pose given
  // replaces position and rotation, so the caller can ask about a place the object does not stand
  // in; its transform is left alone.
  const glm::mat4& now = capsule.transform().LocalToWorldMatrix();
  const glm::vec3 scale{glm::length(glm::vec3(now[0])), glm::length(glm::vec3(now[1])),
                        glm::length(glm::vec3(now[2]))};
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) *
                          glm::mat4_cast(glm::normalize(rotation)) *
                          glm::scale(glm::mat4(1.0f), scale);
  return capsule.ComputeShape(world);
}

// Below this squared sine of the angle between two segments they count as parallel.
constexpr double kSidesParallel = 1e-12;
// A capsule that starts touching a shape is held back by it only when it moves into it by
// more than this cosine: sliding along a surface it just met must not stop it.
constexpr float kIntoSurface = 1e-4f;

// The core a0-a1 swept along the unit direction d against the segment b0-b1, for the contact
// at distance reach whose closest points lie inside both segments: the case the segments' ends
// leave. The lines then stand reach apart across both; doubles keep that normal true for
// segments near parallel. point is on b0-b1; normal points from it towards the core. Segments
// nearer parallel than kSidesParallel meet at an end first, or within far less than the cast's
// skin of it.
std::optional<ShapeHit> SidesMeet(glm::vec3 a0f, glm::vec3 a1f, glm::vec3 b0f, glm::vec3 b1f,
                                  float reach, glm::vec3 df, float limit) {
  const glm::dvec3 a0{a0f};
  const glm::dvec3 b0{b0f};
  const glm::dvec3 u = glm::dvec3(a1f) - a0;
  const glm::dvec3 w = glm::dvec3(b1f) - b0;
  const glm::dvec3 c = glm::cross(u, w);
  const double cc = glm::dot(c, c);
  if (!(cc > kSidesParallel * glm::dot(u, u) * glm::dot(w, w))) {
    return std::nullopt;
  }
  // The common perpendicular of both lines. As the core slides along d, the distance between the
  // lines changes at the constant rate closing, so the time they stand reach apart follows from
  // one division.
  const glm::dvec3 n = c / std::sqrt(cc);
  const glm::dvec3 d{df};
  const double gap = glm::dot(a0 - b0, n);
  const double closing = glm::dot(d, n);
  // Lines already within reach met, if they meet, at an end first.
  double t = 0.0;
  // With a gap of 3, a reach of 1 and closing -1, t = (1 - 3) / -1 = 2. The second case is its
  // mirror, with the core on the other side of n. Lines that move apart or keep their distance
  // give no hit here.
  if (gap > reach && closing < 0.0) {
    t = (reach - gap) / closing;
  } else if (gap < -reach && closing > 0.0) {
    t = (-reach - gap) / closing;
  } else {
    return std::nullopt;
  }
  if (t > limit) {
    return std::nullopt;
  }
  // The closest points of the two lines then (|u x w|^2 is the system's determinant).
  const glm::dvec3 r = a0 + d * t - b0;
  const double uu = glm::dot(u, u);
  const double uw = glm::dot(u, w);
  const double ww = glm::dot(w, w);
  const double ur = glm::dot(u, r);
  const double wr = glm::dot(w, r);
  const double s = (uw * wr - ur * ww) / cc;
  const double q = (uu * wr - uw * ur) / cc;
  // s and q are the positions along the core and along b0-b1, 0 to 1 within each. Outside that
  // range the lines meet but the segments do not, and the callers' end tests cover such contacts.
  if (s < 0.0 || s > 1.0 || q < 0.0 || q > 1.0) {
    return std::nullopt;
  }
  return ShapeHit{static_cast<float>(t), glm::vec3(b0 + w * q), glm::vec3(gap > 0.0 ? n : -n)};
}

// A capsule swept along the unit direction d against a round shape: its end spheres against
// the shape grown by its radius, the shape's core ends (going the other way) against it grown
// by theirs, and the two cores' sides. Neither may start overlapping.
std::optional<ShapeHit> CapsuleSweepRound(const WorldShape& capsule, glm::vec3 d,
                                          const WorldShape& s, float limit) {
  const float reach = capsule.radius + s.radius;
  std::optional<ShapeHit> best;
  for (glm::vec3 end : {capsule.segmentA, capsule.segmentB}) {
    if (auto hit = RayCapsule(RayAlong(end, d), s.segmentA, s.segmentB, reach, limit)) {
      // The ray followed the end sphere's center, so the hit point is that center at contact; one
      // capsule radius back along the normal lies the surface of s.
      hit->point -= hit->normal * capsule.radius;
      KeepNearest(best, hit);
    }
  }
  for (glm::vec3 end : {s.segmentA, s.segmentB}) {
    // Moving the capsule by d looks, from s, like s moving by -d, and the distance is the same.
    // The normal comes back pointing away from the capsule, so it is turned to point at it, and
    // the contact is placed on s where it stands and not where this ray ended.
    if (auto hit =
            RayCapsule(RayAlong(end, -d), capsule.segmentA, capsule.segmentB, reach, limit)) {
      hit->normal = -hit->normal;
      hit->point = end + hit->normal * s.radius;
      KeepNearest(best, hit);
    }
  }
  if (auto hit =
          SidesMeet(capsule.segmentA, capsule.segmentB, s.segmentA, s.segmentB, reach, d, limit)) {
    hit->point += hit->normal * s.radius;
    KeepNearest(best, hit);
  }
  return best;
}

// A capsule swept along the unit direction d against a box: its end spheres against the box,
// the box's corners (going the other way) against the capsule, and its core's side against the
// box's edges. A face meets the core's side only where an end or an edge meets it as soon. The
// capsule may not start overlapping.
std::optional<ShapeHit> CapsuleSweepBox(const WorldShape& capsule, glm::vec3 d,
                                        const WorldShape& box, float limit) {
  std::optional<ShapeHit> best;
  for (glm::vec3 end : {capsule.segmentA, capsule.segmentB}) {
    KeepNearest(best, SweepBox(RayAlong(end, d), box, capsule.radius, limit));
  }
  const glm::vec3 h = box.halfExtents;
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        const glm::vec3 corner = FromBox(box, glm::vec3(sx, sy, sz) * h);
        // Here too the box stands still in truth: the corner itself is the contact, and just the
        // travel and the turned normal are taken from the reversed ray.
        if (auto hit = RayCapsule(RayAlong(corner, -d), capsule.segmentA, capsule.segmentB,
                                  capsule.radius, limit)) {
          hit->normal = -hit->normal;
          hit->point = corner;
          KeepNearest(best, hit);
        }
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    for (float sj : {-1.0f, 1.0f}) {
      for (float sk : {-1.0f, 1.0f}) {
        const glm::vec3 base = box.center + box.axes[j] * (sj * h[j]) + box.axes[k] * (sk * h[k]);
        // One call for each of the twelve edges. An edge has no radius, so the reach is the
        // capsule's alone and the point needs no shift.
        KeepNearest(best, SidesMeet(capsule.segmentA, capsule.segmentB, base - box.axes[i] * h[i],
                                    base + box.axes[i] * h[i], capsule.radius, d, limit));
      }
    }
  }
  return best;
}

// The first touch of a capsule swept along the unit direction d with s within limit. One that
// starts touching or inside s meets it at once if it moves into it, and never if not. Without
// mayTouchNow (the boxes apart) the start is not looked at.
std::optional<ShapeHit> CapsuleSweep(const WorldShape& capsule, glm::vec3 d, const WorldShape& s,
                                     float limit, bool mayTouchNow) {
  if (mayTouchNow) {
    if (const auto touch = Overlap(capsule, s)) {
      // The normal points from s to the capsule, so a negative product means moving into s. A
      // capsule resting on a floor has the normal up: sliding sideways gives 0 and passes, falling
      // gives -1 and hits at distance 0.
      if (glm::dot(touch->normal, d) >= -kIntoSurface) {
        return std::nullopt;
      }
      // A round overlap's point lies halfway into both; s's surface is half the depth back.
      const glm::vec3 point =
          IsRound(s) ? touch->point + touch->normal * (touch->depth * 0.5f) : touch->point;
      return ShapeHit{0.0f, point, touch->normal};
    }
  }
  return s.kind == ShapeKind::Box ? CapsuleSweepBox(capsule, d, s, limit)
                                  : CapsuleSweepRound(capsule, d, s, limit);
}

// Every component of the objects a collider speaks for: its own object and its body's.
std::vector<Ref<Component>> Listeners(Collider& collider) {
  // Refs and not plain pointers: the list is taken before any hook runs, and a hook may destroy
  // components that are still on it.
  std::vector<Ref<Component>> found;
  GameObject& own = collider.gameObject();
  for (const auto& c : own.Components()) {
    found.emplace_back(c.get());
  }
  // A body on the collider's own object adds nothing, or its components would be told twice.
  if (Rigidbody* body = collider.attachedRigidbody(); body && &body->gameObject() != &own) {
    for (const auto& c : body->gameObject().Components()) {
      found.emplace_back(c.get());
    }
  }
  return found;
}

template <class F>
void Notify(Engine& engine, const std::vector<Ref<Component>>& listeners, const char* hook,
            F&& call) {
  for (const Ref<Component>& ref : listeners) {
    Component* c = ref.Get();
    // Checked just before each call, as an earlier listener's hook may have destroyed this one or
    // begun to.
    if (!c || c->IsDestroying()) {
      continue;
    }
    engine.Guarded(*c, hook, [&] { call(*c); });
  }
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }

Physics::Physics(Engine& engine) : System(engine) {}

// Colliders and bodies may outlive the system. With physics_ cleared, a collider's later disable
// or destruction does not reach back into it.
Physics::~Physics() {
  for (Slot& slot : colliders_) {
    slot.collider->physics_ = nullptr;
  }
  for (Rigidbody* body : bodies_) {
    body->physics_ = nullptr;
  }
}

// Registering twice does nothing. The new index is the next free place in the three arrays, which
// grow together here and must keep the same length and order.
void Physics::Register(Collider& collider) {
  if (collider.physics_) {
    return;
  }
  collider.physics_ = this;
  const auto index = static_cast<std::uint32_t>(colliders_.size());
  collider.index_ = index;
  Transform& transform = collider.transform();
  colliders_.push_back({&collider, &transform, glm::mat4(0.0f), 0, AabbTree::kNone, false});
  proxies_.push_back({});
  shapes_.push_back({});
  // Fills the proxy first, since Insert takes its box. The leaf is linked by the tree's next
  // Update, which Prepare runs before a query.
  ReadShape(index);
  colliders_[index].leaf = tree_.Insert(proxies_[index], index);
  // One hook serves all colliders on the object: TransformMoved looks them up itself, so setting
  // it again for a second collider changes nothing.
  transform.onWorldChanged = &Physics::TransformMoved;
}

void Physics::Unregister(Collider& collider) {
  if (collider.physics_ != this) {
    return;
  }
  // Erase, not swap: ray-all answers in registration order. The transform's hook stays until
  // it next finds no collider to tell.
  const std::size_t index = collider.index_;
  tree_.Remove(colliders_[index].leaf);
  colliders_.erase(colliders_.begin() + static_cast<std::ptrdiff_t>(index));
  proxies_.erase(proxies_.begin() + static_cast<std::ptrdiff_t>(index));
  shapes_.erase(shapes_.begin() + static_cast<std::ptrdiff_t>(index));
  // Those behind the gap move down by one, so their index_, their leaf's item and the queued
  // indices have to follow. Removing index 2 while 1, 2 and 4 are queued leaves 1 and 3. A stale
  // number would make a query answer with the wrong collider.
  for (std::size_t i = index; i < colliders_.size(); ++i) {
    colliders_[i].collider->index_ = static_cast<std::uint32_t>(i);
    tree_.SetItem(colliders_[i].leaf, static_cast<std::uint32_t>(i));
  }
  std::erase(moved_, static_cast<std::uint32_t>(index));
  for (std::uint32_t& m : moved_) {
    if (m > index) {
      --m;
    }
  }
  collider.physics_ = nullptr;
}

void Physics::Refresh(Collider& collider) {
  if (collider.physics_ == this) {
    Refresh(collider.index_);
  }
}

void Physics::Register(Rigidbody& body) {
  if (body.physics_) {
    return;
  }
  body.physics_ = this;
  bodies_.push_back(&body);
}

void Physics::Unregister(Rigidbody& body) {
  if (body.physics_ != this) {
    return;
  }
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &body));
  body.physics_ = nullptr;
}

// Takes matrix, version, shape and box together, so the version tells which state of the transform
// the other three belong to. It leaves the tree alone; Refresh passes the new box on.
void Physics::ReadShape(std::size_t index) {
  Slot& slot = colliders_[index];
  slot.world = slot.transform->LocalToWorldMatrix();
  slot.version = slot.transform->WorldVersion();
  shapes_[index] = slot.collider->ComputeShape(slot.world);
  const Bounds box = shapes_[index].Aabb();
  proxies_[index] = {box.min(), box.max()};
}

void Physics::Refresh(std::size_t index) {
  ReadShape(index);
  tree_.Move(colliders_[index].leaf, proxies_[index]);
}

void Physics::TransformMoved(Transform& transform) {
  bool watched = false;
  for (const auto& component : transform.gameObject().Components()) {
    Collider* collider = component ? component->AsCollider() : nullptr;
    if (!collider || !collider->physics_) {
      continue;
    }
    collider->physics_->Queue(collider->index_);
    watched = true;
  }
  // Its colliders have all gone: later moves of this object are none of physics' business.
  if (!watched) {
    transform.onWorldChanged = nullptr;
  }
}

void Physics::Queue(std::size_t index) {
  Slot& slot = colliders_[index];
  if (slot.queued) {
    // The flag keeps an index from standing in moved_ twice; SyncTransforms clears it, after which
    // the next move queues again.
    return;
  }
  slot.queued = true;
  moved_.push_back(static_cast<std::uint32_t>(index));
}

void Physics::SyncTransforms() {
  for (std::uint32_t index : moved_) {
    Slot& slot = colliders_[index];
    slot.queued = false;
    // A shape refreshed since it was queued (a push, a size change) is current already.
    if (slot.transform->WorldVersion() != slot.version) {
      Refresh(index);
    }
  }
  moved_.clear();
}

// Run by the queries once their arguments have passed. The order matters: the sync hands changed
// boxes to the leaves, then Update links new leaves, so a collider enabled or moved just before a
// query is seen by it.
void Physics::Prepare() {
  SyncTransforms();
  tree_.Update();
}

// A query's own choice wins; UseGlobal falls back to the queriesHitTriggers switch, read at each
// call.
bool Physics::SkipsTriggers(QueryTriggerInteraction triggers) const {
  switch (triggers) {
    case QueryTriggerInteraction::Collide:
      return false;
    case QueryTriggerInteraction::Ignore:
      return true;
    case QueryTriggerInteraction::UseGlobal:
      break;
  }
  return !queriesHitTriggers;
}

// Layer, trigger flag and destruction are read live and not stored in the slot, so changing them
// needs no refresh. Running this before the exact shape test also spares that work for colliders
// the caller does not want.
bool Physics::Accepts(std::size_t index, LayerMask mask, bool skipTriggers) const {
  const Slot& slot = colliders_[index];
  const GameObject& object = slot.transform->gameObject();
  if (object.IsDestroying() || slot.collider->IsDestroying()) {
    return false;
  }
  if (!(LayerBit(object.Layer()) & mask)) {
    return false;
  }
  return !(skipTriggers && slot.collider->isTrigger());
}

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           LayerMask layerMask, QueryTriggerInteraction triggers) {
  return Nearest(origin, direction, maxDistance, std::nullopt, layerMask, triggers);
}

std::optional<RaycastHit> Physics::RaycastNearestAccepted(
    glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask layerMask,
    QueryTriggerInteraction triggers, const std::function<bool(const Collider&)>& accept) {
  return Nearest(origin, direction, maxDistance, std::nullopt, layerMask, triggers, &accept);
}

std::vector<RaycastHit> Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  Ray ray;
  if (!MakeRay(origin, direction, maxDistance, ray)) {
    return hits;
  }
  Prepare();
  const bool skipTriggers = SkipsTriggers(triggers);
  std::vector<std::pair<std::uint32_t, ShapeHit>> found;
  tree_.Cast(ray.origin, ray.inverse, glm::vec3(0.0f), maxDistance, [&](std::uint32_t i) {
    const Proxy& p = proxies_[i];
    // The tree's fat box may be hit where the collider's own box is not, so the tight box is tried
    // again here.
    if (RayHitsAabb(ray, p.min, p.max, maxDistance) && Accepts(i, layerMask, skipTriggers)) {
      if (auto hit = RayShape(ray, shapes_[i], maxDistance)) {
        found.emplace_back(i, *hit);
      }
    }
    // The limit is handed back unchanged, so a hit prunes nothing and the walk reaches the
    // colliders behind it.
    return maxDistance;
  });
  // Hits are found in tree order; sorting by index restores registration order. They are not
  // sorted by distance.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  hits.reserve(found.size());
  for (const auto& [i, hit] : found) {
    hits.push_back({hit.point, hit.normal, hit.t, colliders_[i].collider});
  }
  return hits;
}

std::optional<RaycastHit> Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                              float maxDistance, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
  // Written so that a NaN radius fails as well as a negative one.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    return std::nullopt;
  }
  return Nearest(origin, direction, maxDistance, radius, layerMask, triggers);
}

std::optional<RaycastHit> Physics::Nearest(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           std::optional<float> sweepRadius, LayerMask layerMask,
                                           QueryTriggerInteraction triggers,
                                           const std::function<bool(const Collider&)>* accept) {
  Ray ray;
  if (!MakeRay(origin, direction, maxDistance, ray)) {
    return std::nullopt;
  }
  Prepare();
  const bool skipTriggers = SkipsTriggers(triggers);
  const glm::vec3 grow{sweepRadius.value_or(0.0f)};
  float best = maxDistance;
  std::optional<ShapeHit> nearest;
  std::size_t nearestIndex = 0;
  tree_.Cast(ray.origin, ray.inverse, grow, best, [&](std::uint32_t i) {
    const Proxy& p = proxies_[i];
    if (!RayHitsAabb(ray, p.min - grow, p.max + grow, best) ||
        !Accepts(i, layerMask, skipTriggers)) {
      return best;
    }
    auto hit = sweepRadius ? SweepShape(ray, *sweepRadius, shapes_[i], best)
                           : RayShape(ray, shapes_[i], best);
    // The caller's filter is asked last, only of a hit that would be the nearest so far.
    if (hit && IsNearer(*hit, i, nearest, nearestIndex) &&
        (!accept || (*accept)(*colliders_[i].collider))) {
      best = hit->t;
      nearest = hit;
      nearestIndex = i;
    }
    return best;
  });
  if (!nearest) {
    return std::nullopt;
  }
  return RaycastHit{nearest->point, nearest->normal, nearest->t, colliders_[nearestIndex].collider};
}

std::optional<RaycastHit> Physics::CapsuleCast(glm::vec3 point1, glm::vec3 point2, float radius,
                                               glm::vec3 direction, float maxDistance,
                                               LayerMask layerMask,
                                               QueryTriggerInteraction triggers) {
  return SweepCapsule(point1, point2, radius, direction, maxDistance, layerMask, triggers, nullptr);
}

std::optional<RaycastHit> Physics::CapsuleCast(const CapsuleCollider& capsule, glm::vec3 position,
                                               glm::quat rotation, glm::vec3 direction,
                                               float maxDistance, LayerMask layerMask,
                                               QueryTriggerInteraction triggers) {
  // The collider is passed on as skip, for its registered shape would otherwise stop its own cast
  // at the start.
  const WorldShape shape = CapsuleAt(capsule, position, rotation);
  return SweepCapsule(shape.segmentA, shape.segmentB, shape.radius, direction, maxDistance,
                      layerMask, triggers, &capsule);
}

std::optional<RaycastHit> Physics::SweepCapsule(glm::vec3 point1, glm::vec3 point2, float radius,
                                                glm::vec3 direction, float maxDistance,
                                                LayerMask layerMask,
                                                QueryTriggerInteraction triggers,
                                                const Collider* skip) {
  if (!(radius >= 0.0f) || !std::isfinite(radius) || !IsFinite(point1) || !IsFinite(point2)) {
    return std::nullopt;
  }
  // The tree sees the capsule as its box swept from its centre.
  Ray ray;
  if (!MakeRay((point1 + point2) * 0.5f, direction, maxDistance, ray)) {
    return std::nullopt;
  }
  Prepare();
  const bool skipTriggers = SkipsTriggers(triggers);
  const WorldShape capsule = MakeCapsule(point1, point2, radius);
  const Bounds capsuleBox = capsule.Aabb();
  // Half the capsule's box on each axis. An upright capsule of radius 0.5 with its points 1 apart
  // grows the boxes by (0.5, 1, 0.5), which is tighter than growing them by its full reach all
  // round.
  const glm::vec3 grow = capsuleBox.extents;
  float best = maxDistance;
  std::optional<ShapeHit> nearest;
  std::size_t nearestIndex = 0;
  tree_.Cast(ray.origin, ray.inverse, grow, best, [&](std::uint32_t i) {
    const Proxy& p = proxies_[i];
    if (!RayHitsAabb(ray, p.min - grow, p.max + grow, best) ||
        !Accepts(i, layerMask, skipTriggers) || colliders_[i].collider == skip) {
      return best;
    }
    // Boxes that are apart prove the shapes apart, so the exact overlap at the start is tested
    // just for colliders already near the capsule.
    const bool mayTouchNow = AabbsOverlap(capsuleBox.min(), capsuleBox.max(), p.min, p.max);
    auto hit = CapsuleSweep(capsule, ray.direction, shapes_[i], best, mayTouchNow);
    if (hit && IsNearer(*hit, i, nearest, nearestIndex)) {
      best = hit->t;
      nearest = hit;
      nearestIndex = i;
    }
    return best;
  });
  if (!nearest) {
    return std::nullopt;
  }
  // The distance is shortened by the skin and held at 0, so a mover that travels it stops a little
  // short of the surface. The point and normal remain those of the true contact.
  return RaycastHit{nearest->point, nearest->normal, std::max(nearest->t - kCapsuleCastSkin, 0.0f),
                    colliders_[nearestIndex].collider};
}

std::optional<RaycastHit> Physics::Linecast(glm::vec3 start, glm::vec3 end, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
  // The direction needs no scaling, as the ray normalises it and the length goes in as the limit.
  // Equal start and end give a zero direction, and so no hit.
  return Raycast(start, end - start, glm::length(end - start), layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
  if (!(radius >= 0.0f) || !std::isfinite(radius) || !IsFinite(center)) {
    return {};
  }
  return Overlapping(MakeSphere(center, radius), layerMask, triggers, nullptr);
}

std::vector<Collider*> Physics::OverlapCapsule(glm::vec3 point1, glm::vec3 point2, float radius,
                                               LayerMask layerMask,
                                               QueryTriggerInteraction triggers) {
  if (!(radius >= 0.0f) || !std::isfinite(radius) || !IsFinite(point1) || !IsFinite(point2)) {
    return {};
  }
  return Overlapping(MakeCapsule(point1, point2, radius), layerMask, triggers, nullptr);
}

std::vector<Collider*> Physics::OverlapCapsule(const CapsuleCollider& capsule, glm::vec3 position,
                                               glm::quat rotation, LayerMask layerMask,
                                               QueryTriggerInteraction triggers) {
  const WorldShape shape = CapsuleAt(capsule, position, rotation);
  // The pose comes from the caller and the scale from the object; a NaN or infinity in either
  // shows up in the segment's ends.
  if (!IsFinite(shape.segmentA) || !IsFinite(shape.segmentB)) {
    return {};
  }
  return Overlapping(shape, layerMask, triggers, &capsule);
}

// Narrows down in steps: the tree's fat boxes, the tight boxes, the layer and trigger filter, then
// the exact shapes. Touching counts as overlapping. The indices are gathered first and sorted, so
// the colliders come out in registration order.
std::vector<Collider*> Physics::Overlapping(const WorldShape& shape, LayerMask layerMask,
                                            QueryTriggerInteraction triggers,
                                            const Collider* skip) {
  Prepare();
  const bool skipTriggers = SkipsTriggers(triggers);
  const Bounds box = shape.Aabb();
  const glm::vec3 min = box.min();
  const glm::vec3 max = box.max();
  std::vector<std::uint32_t> indices;
  tree_.Overlap(min, max, [&](std::uint32_t i) {
    const Proxy& p = proxies_[i];
    if (!AabbsOverlap(min, max, p.min, p.max) || !Accepts(i, layerMask, skipTriggers) ||
        colliders_[i].collider == skip) {
      return;
    }
    if (Overlap(shape, shapes_[i])) {
      indices.push_back(i);
    }
  });
  std::sort(indices.begin(), indices.end());
  std::vector<Collider*> found;
  found.reserve(indices.size());
  for (std::uint32_t i : indices) {
    found.push_back(colliders_[i].collider);
  }
  return found;
}

// One step in a fixed order: forces become motion, moved shapes are refreshed, contacts are found
// and resolved, and hooks run last, on settled positions. With no bodies left it still runs while
// old pairs remain, which empties both lists.
void Physics::FixedStep(float dt) {
  if (bodies_.empty() && touching_.empty() && inside_.empty()) {
    return;
  }
  MoveBodies(dt);
  // The transforms changed in MoveBodies queued their colliders. The tree needs no Update here,
  // since FindContacts reads proxies_ and shapes_ directly.
  SyncTransforms();
  std::vector<Pair> touching;
  std::vector<Pair> inside;
  FindContacts(touching, inside);
  Dispatch(touching, inside);
  // Stored after Dispatch, which still needs the previous step's lists to tell an entry from a
  // stay.
  touching_ = std::move(touching);
  inside_ = std::move(inside);
}

void Physics::MoveBodies(float dt) {
  for (Rigidbody* body : bodies_) {
    if (body->isKinematic) {
      // Forces on a kinematic body are dropped, not saved up, so they cannot burst out when it is
      // made dynamic later.
      body->pendingForce_ = body->pendingAcceleration_ = glm::vec3(0.0f);
      body->pendingTorque_ = body->pendingAngularAcceleration_ = glm::vec3(0.0f);
      continue;
    }
    // A force is divided by the mass, an acceleration is not; gravity joins as an acceleration, so
    // bodies fall alike whatever their mass.
    glm::vec3 acceleration = body->pendingForce_ * body->InverseMass() + body->pendingAcceleration_;
    if (body->useGravity) {
      acceleration += gravity;
    }
    // Velocity is updated before position, so the position step below uses the new velocity. From
    // rest at -10 with dt 0.02, the body gets -0.2 and falls 0.004 in this very step.
    body->velocity += acceleration * dt;
    glm::vec3 spin = body->pendingAngularAcceleration_;
    if (body->pendingTorque_ != glm::vec3(0.0f)) {
      spin += body->pendingTorque_ * body->InverseInertia();
    }
    body->angularVelocity += spin * dt;
    body->pendingForce_ = body->pendingAcceleration_ = glm::vec3(0.0f);
    body->pendingTorque_ = body->pendingAngularAcceleration_ = glm::vec3(0.0f);
    // Dividing keeps the damping stable for any drag: drag 1 at dt 0.02 divides by 1.02, and a
    // huge drag tends to 0 without turning the velocity round, as a factor of 1 - drag * dt could.
    body->velocity /= 1.0f + std::max(body->drag, 0.0f) * dt;
    body->angularVelocity /= 1.0f + std::max(body->angularDrag, 0.0f) * dt;
    // A body pushed to infinity stops rather than poisoning every query with NaN.
    if (!IsFinite(body->velocity)) {
      body->velocity = glm::vec3(0.0f);
    }
    if (!IsFinite(body->angularVelocity)) {
      body->angularVelocity = glm::vec3(0.0f);
    }

    Transform& t = body->transform();
    if (body->velocity != glm::vec3(0.0f)) {
      t.SetPosition(t.Position() + body->velocity * dt);
    }
    const float rate = glm::length(body->angularVelocity);
    if (rate > 0.0f) {
      // Multiplied from the left, so the spin turns about world axes. The rate test before it
      // keeps the division from meeting 0.
      t.SetRotation(glm::angleAxis(rate * dt, body->angularVelocity / rate) * t.Rotation());
    }
  }
}

void Physics::FindContacts(std::vector<Pair>& touching, std::vector<Pair>& inside) {
  const std::size_t count = colliders_.size();
  std::vector<Rigidbody*> owner(count, nullptr);
  std::vector<char> live(count, 0);
  std::vector<char> trigger(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    live[i] = Accepts(i, kAllLayers, false) ? 1 : 0;
    trigger[i] = colliders_[i].collider->isTrigger() ? 1 : 0;
    if (!live[i]) {
      continue;
    }
    Rigidbody* body = colliders_[i].collider->attachedRigidbody();
    owner[i] = body && body->physics_ == this ? body : nullptr;
  }
  auto moving = [](const Rigidbody* body) { return body && !body->isKinematic; };
  // A pair counts only when one side moves or is a trigger, so a collider of a kinematic body
  // (an enemy's capsule and hit zones) need only be tried against those.
  std::vector<std::size_t> active;
  for (std::size_t j = 0; j < count; ++j) {
    if (live[j] && (trigger[j] || moving(owner[j]))) {
      active.push_back(j);
    }
  }
  // A moving body or a trigger is tried against what the tree finds about its box, in index
  // order as a walk over every collider would meet them: a level's hundreds of walls and crates
  // are not each looked at for each body.
  tree_.Update();
  std::vector<std::size_t> near;
  for (std::size_t i = 0; i < count; ++i) {
    Rigidbody* a = owner[i];
    if (!a) {
      continue;
    }
    const bool wide = trigger[i] || moving(a);
    if (wide) {
      near.clear();
      tree_.Overlap(proxies_[i].min, proxies_[i].max,
                    [&near](std::uint32_t j) { near.push_back(j); });
      std::sort(near.begin(), near.end());
    }
    for (const std::size_t j : wide ? near : active) {
      Rigidbody* b = owner[j];
      if (j == i || b == a || !live[j]) {
        continue;
      }
      if (b && j < i) {
        continue;  // met already from j's side
      }
      if (!AabbsOverlap(proxies_[i].min, proxies_[i].max, proxies_[j].min, proxies_[j].max)) {
        continue;
      }
      const bool eitherTrigger = trigger[i] || trigger[j];
      if (!eitherTrigger && !moving(a) && !moving(b)) {
        continue;
      }
      const auto touch = Overlap(shapes_[i], shapes_[j]);
      if (!touch) {
        continue;
      }
      const glm::vec3 velocityA = moving(a) ? a->velocity : glm::vec3(0.0f);
      const glm::vec3 velocityB = moving(b) ? b->velocity : glm::vec3(0.0f);
      Pair pair{colliders_[i].collider,
                colliders_[j].collider,
                touch->point,
                touch->normal,
                -touch->depth,
                velocityA,
                velocityB};
      if (eitherTrigger) {
        inside.push_back(std::move(pair));
        continue;
      }
      touching.push_back(std::move(pair));

      // Push apart in proportion to the inverse masses, then remove the closing velocity and
      // let friction take some of the sliding.
      const float inverseA = moving(a) ? a->InverseMass() : 0.0f;
      const float inverseB = moving(b) ? b->InverseMass() : 0.0f;
      const float sum = inverseA + inverseB;
      const glm::vec3 n = touch->normal;
      if (inverseA > 0.0f) {
        a->transform().SetPosition(a->transform().Position() + n * (touch->depth * inverseA / sum));
        Refresh(i);
      }
      if (inverseB > 0.0f) {
        b->transform().SetPosition(b->transform().Position() - n * (touch->depth * inverseB / sum));
        Refresh(j);
      }
      const float closing = glm::dot(velocityA - velocityB, n);
      if (closing >= 0.0f) {
        continue;
      }
      const float normalImpulse = -(1.0f + kRestitution) * closing / sum;
      if (inverseA > 0.0f) {
        a->velocity += n * (normalImpulse * inverseA);
      }
      if (inverseB > 0.0f) {
        b->velocity -= n * (normalImpulse * inverseB);
      }
      const glm::vec3 relative =
          (moving(a) ? a->velocity : glm::vec3(0.0f)) - (moving(b) ? b->velocity : glm::vec3(0.0f));
      const glm::vec3 sliding = relative - n * glm::dot(relative, n);
      const float slidingSpeed = glm::length(sliding);
      if (slidingSpeed <= 0.0f) {
        continue;
      }
      const float frictionImpulse = std::min(slidingSpeed / sum, kFriction * normalImpulse);
      const glm::vec3 along = sliding / slidingSpeed;
      if (inverseA > 0.0f) {
        a->velocity -= along * (frictionImpulse * inverseA);
      }
      if (inverseB > 0.0f) {
        b->velocity += along * (frictionImpulse * inverseB);
      }
    }
  }
}

namespace {
// Looks for the pair in either order, because the order follows the colliders' indices and these
// shift when one is unregistered. A collider destroyed since then matches nothing here.
template <class Pair>
bool WasPaired(const std::vector<Pair>& last, const Collider* a, const Collider* b) {
  for (const Pair& p : last) {
    const Collider* x = p.a.Get();
    const Collider* y = p.b.Get();
    if ((x == a && y == b) || (x == b && y == a)) {
      return true;
    }
  }
  return false;
}
}  // namespace

// Tells both sides of each pair, with the contact seen from each. Solid pairs get an enter or a
// stay in every step; trigger pairs are told just in the step in which they first overlap.
void Physics::Dispatch(const std::vector<Pair>& touching, const std::vector<Pair>& inside) {
  Engine& e = GetEngine();
  for (const Pair& pair : touching) {
    Collider* a = pair.a.Get();
    Collider* b = pair.b.Get();
    // A hook run for an earlier pair may have destroyed either collider.
    if (!a || !b) {
      continue;
    }
    const bool stay = WasPaired(touching_, a, b);
    const char* hook = stay ? "OnCollisionStay" : "OnCollisionEnter";
    // Each side receives the other collider, a normal that points towards itself and the other's
    // velocity relative to its own. For b that means turning the normal and exchanging the
    // velocities.
    Collision forA{pair.b,
                   b->attachedRigidbody(),
                   {ContactPoint{pair.point, pair.normal, pair.separation, pair.a, pair.b}},
                   pair.velocityB - pair.velocityA};
    Collision forB{pair.a,
                   a->attachedRigidbody(),
                   {ContactPoint{pair.point, -pair.normal, pair.separation, pair.b, pair.a}},
                   pair.velocityA - pair.velocityB};
    // Both lists are taken before the first hook runs, so what a's listeners do to b's object does
    // not disturb the walk over b's components.
    const auto listenersA = Listeners(*a);
    const auto listenersB = Listeners(*b);
    Notify(e, listenersA, hook,
           [&](Component& c) { stay ? c.OnCollisionStay(forA) : c.OnCollisionEnter(forA); });
    Notify(e, listenersB, hook,
           [&](Component& c) { stay ? c.OnCollisionStay(forB) : c.OnCollisionEnter(forB); });
  }
  for (const Pair& pair : inside) {
    Collider* a = pair.a.Get();
    Collider* b = pair.b.Get();
    if (!a || !b || WasPaired(inside_, a, b)) {
      continue;
    }
    const auto listenersA = Listeners(*a);
    const auto listenersB = Listeners(*b);
    Notify(e, listenersA, "OnTriggerEnter", [&](Component& c) {
      // Looked up again for each listener, as an earlier one may have destroyed the other
      // collider, for instance a pickup that removes itself.
      if (Collider* other = pair.b.Get()) {
        c.OnTriggerEnter(*other);
      }
    });
    Notify(e, listenersB, "OnTriggerEnter", [&](Component& c) {
      if (Collider* other = pair.a.Get()) {
        c.OnTriggerEnter(*other);
      }
    });
  }
}

}  // namespace platform
