/*
 * Works out where boxes and rounded segments overlap, how far apart they are and where rays hit
 * them. A rounded shape is handled as its core segment plus a radius, so its tests come down to
 * the distance from that core to another core or to a box. Box tests run in the box's own frame,
 * where the box spans -half to half, and turn the resulting normal back to world space. The pair
 * test picks a routine by the two kinds and keeps one sign rule: the normal moves the first shape.
 * Nothing is shared between calls, and output arguments are written only when a test succeeds.
 */
#include "engine/physics/physics_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geometry {

namespace {

// Mostly compared with squared lengths, where it stands for a length of 1e-6.
constexpr float kTiny = 1e-12f;

float component(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
void setComponent(Vec3& v, int i, float f) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = f; }

// The dot products undo the box's rotation only while its axes are of unit length and at right
// angles to each other.
Vec3 toLocal(const Box& b, Vec3 world) {
    Vec3 d = world - b.center;
    return {dot(d, b.axis[0]), dot(d, b.axis[1]), dot(d, b.axis[2])};
}
// The centre is left out because normals are directions; adding it would shift them.
Vec3 toWorldDirection(const Box& b, Vec3 local) {
    return b.axis[0] * local.x + b.axis[1] * local.y + b.axis[2] * local.z;
}

// Any unit vector at right angles to `d` (up when d is itself zero).
Vec3 perpendicular(Vec3 d) {
    if (d.sqrLength() < kTiny) return Vec3::up();
    // Crossing with up would vanish for a nearly vertical d, so right takes over once |d.y|
    // reaches 0.9 of the length. For d = (0, 2, 0), 2 is not below 1.8, so right is used.
    Vec3 c = cross(d, std::fabs(d.y) < 0.9f * d.length() ? Vec3::up() : Vec3::right());
    return c.normalized();
}

bool roundedRounded(const Rounded& p, const Rounded& q, Penetration& out) {
    Vec3 a, b;
    float d2 = closestSegmentSegment(p.a, p.b, q.a, q.b, a, b);
    float r = p.radius + q.radius;
    // Comparing squares spares the root on a miss. With radii 0.5 and 0.5 and cores 0.8 apart,
    // 0.64 is below 1, and the depth becomes 0.2.
    if (d2 >= r * r) return false;
    float d = std::sqrt(d2);
    if (d > 1e-6f) {
        out.normal = (a - b) / d;
    } else {
        // Cores cross: push at right angles to both, or straight up for points.
        Vec3 n = cross(p.b - p.a, q.b - q.a);
        // The cross product vanishes for parallel cores; a direction at right angles to the first
        // core is taken instead.
        out.normal = n.sqrLength() > kTiny ? n.normalized() : perpendicular(p.b - p.a);
        if (p.a == p.b && q.a == q.b) out.normal = Vec3::up();
    }
    out.depth = r - d;
    return true;
}

// Pushes the rounded shape out of the box.
bool roundedBox(const Rounded& r, const Box& box, Penetration& out) {
    Vec3 la = toLocal(box, r.a), lb = toLocal(box, r.b);
    // The usual contacts first: a core wholly beyond one face of the box (standing on the
    // ground, leaning on a wall) and over that face, or out of reach of a slab altogether.
    int beyond = -1;
    float sign = 0;
    bool overFace = true;
    for (int i = 0; i < 3; ++i) {
        const float a = component(la, i), b = component(lb, i), h = component(box.half, i);
        const float lo = std::min(a, b), hi = std::max(a, b);
        if (lo >= h + r.radius || hi <= -h - r.radius) return false;
        // Only the first axis found is kept. A core also beyond a second face lies near an edge or
        // corner, where a face normal would be wrong, so it falls through and clears overFace.
        if (lo >= h && beyond < 0) {
            beyond = i;
            sign = 1;
        } else if (hi <= -h && beyond < 0) {
            beyond = i;
            sign = -1;
        } else if (lo < -h || hi > h) {
            overFace = false;
        }
    }
    if (beyond >= 0 && overFace) {
        // The end nearer the face decides. With half 1, a lowest core point at 1.3 and radius 0.5,
        // the gap is 0.3 and the depth 0.2.
        const float gap = sign > 0 ? std::min(component(la, beyond), component(lb, beyond)) - component(box.half, beyond)
                                   : -component(box.half, beyond) - std::max(component(la, beyond), component(lb, beyond));
        if (gap >= r.radius) return false;
        out.normal = box.axis[beyond] * sign;
        out.depth = r.radius - gap;
        return true;
    }
    Vec3 onSeg, onBox;
    float d2 = closestSegmentBox(la, lb, box.half, onSeg, onBox);
    if (d2 > kTiny) {
        if (d2 >= r.radius * r.radius) return false;
        float d = std::sqrt(d2);
        out.normal = toWorldDirection(box, (onSeg - onBox) / d);
        out.depth = r.radius - d;
        return true;
    }
    // The core reaches into the box: the shortest way out is along one of the faces of
    // the box swept along the segment (the box's own axes and each axis crossed with the
    // segment). The box's up axis goes first so that ties lift things up.
    Vec3 s = (lb - la) * 0.5f;
    // Projected on a unit axis n, the segment covers dot(n, m) plus or minus |dot(n, s)|.
    Vec3 m = (la + lb) * 0.5f;
    const Vec3 axes[6] = {Vec3::up(), Vec3::right(), Vec3::forward(),
                          cross(s, Vec3::up()), cross(s, Vec3::right()), cross(s, Vec3::forward())};
    float best = std::numeric_limits<float>::max();
    Vec3 bestNormal = Vec3::up();
    for (int i = 0; i < 6; ++i) {
        Vec3 n = axes[i];
        float len2 = n.sqrLength();
        // A cross product vanishes when the segment is parallel to that axis or has no length, so
        // a sphere is left with the three box axes.
        if (len2 < 1e-10f) continue;
        if (i >= 3) n = n / std::sqrt(len2);
        float boxR = box.half.x * std::fabs(n.x) + box.half.y * std::fabs(n.y) + box.half.z * std::fabs(n.z);
        float segR = std::fabs(dot(n, s));
        float sep = dot(n, m);
        // For half.y 1 and an upright core from 0.5 to 2.5, the up axis gives 1 + 1 - 1.5 = 0.5,
        // the lift that brings the core's lower end to the top face.
        float overlap = boxR + segR - std::fabs(sep);
        if (overlap < best) {
            best = overlap;
            bestNormal = sep >= 0 ? n : -n;
        }
    }
    out.normal = toWorldDirection(box, bestNormal);
    // Rounding can leave a barely touching core slightly below zero. The radius is added because
    // the loop freed only the core.
    out.depth = std::max(best, 0.0f) + r.radius;
    return true;
}

// Separating axis test over fifteen directions: three face axes of each box and the nine cross
// products of their edges. One direction without overlap proves the boxes apart; otherwise the
// smallest overlap gives the push.
bool boxBox(const Box& a, const Box& b, Penetration& out) {
    Vec3 t = b.center - a.center;
    float bestFace = std::numeric_limits<float>::max();
    Vec3 faceNormal;
    float bestEdge = std::numeric_limits<float>::max();
    Vec3 edgeNormal;
    auto test = [&](Vec3 axis, bool edge) {
        float len2 = axis.sqrLength();
        if (len2 < 1e-10f) return true;  // parallel edges: covered by the face axes
        Vec3 n = edge ? axis / std::sqrt(len2) : axis;
        float ra = a.half.x * std::fabs(dot(n, a.axis[0])) + a.half.y * std::fabs(dot(n, a.axis[1])) +
                   a.half.z * std::fabs(dot(n, a.axis[2]));
        float rb = b.half.x * std::fabs(dot(n, b.axis[0])) + b.half.y * std::fabs(dot(n, b.axis[1])) +
                   b.half.z * std::fabs(dot(n, b.axis[2]));
        float sep = dot(n, t);
        float overlap = ra + rb - std::fabs(sep);
        if (overlap <= 0) return false;
        float& best = edge ? bestEdge : bestFace;
        if (overlap < best) {
            // t runs from a to b, so the normal is turned against it to push a away from b.
            best = overlap;
            (edge ? edgeNormal : faceNormal) = sep > 0 ? -n : n;
        }
        return true;
    };
    // Up axes first so that ties lift things up.
    const int order[3] = {1, 0, 2};
    for (int i : order)
        if (!test(a.axis[i], false)) return false;
    for (int i : order)
        if (!test(b.axis[i], false)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(cross(a.axis[i], b.axis[j]), true)) return false;
    // An edge direction wins only when clearly shorter, which keeps resting boxes steady.
    if (bestEdge < bestFace * 0.95f) {
        out.normal = edgeNormal;
        out.depth = bestEdge;
    } else {
        out.normal = faceNormal;
        out.depth = bestFace;
    }
    return true;
}

// Solves t*t + 2*b*t + cc = 0, which holds only for a unit d, and takes the nearer root. From 5
// away towards a sphere of radius 1, b = -5, cc = 24 and h = 1, so t = 4. The root is negative for
// a sphere behind the origin, so callers must check it.
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    Vec3 oc = o - c;
    float b = dot(oc, d);
    float cc = oc.sqrLength() - r * r;
    float h = b * b - cc;
    if (h < 0) return false;
    t = -b - std::sqrt(h);
    return true;
}

}  // namespace

bool penetrate(const Shape& first, const Shape& second, Penetration& out) {
    using K = Shape::Kind;
    if (first.kind == K::Rounded && second.kind == K::Rounded)
        return roundedRounded(first.rounded, second.rounded, out);
    if (first.kind == K::Rounded) return roundedBox(first.rounded, second.box, out);
    if (second.kind == K::Rounded) {
        if (!roundedBox(second.rounded, first.box, out)) return false;
        // roundedBox gives the push for the rounded shape, which is the second one here.
        out.normal = -out.normal;
        return true;
    }
    return boxBox(first.box, second.box, out);
}

bool overlap(const Shape& a, const Shape& b) {
    Penetration p;
    // The depth check matters because penetrate can succeed with depth 0, as when a core of radius
    // 0 just touches a box edge.
    return penetrate(a, b, p) && p.depth > 0;
}

Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p, float* tOut) {
    Vec3 ab = b - a;
    float len2 = ab.sqrLength();
    // A segment too short to divide by counts as the point a. From 0 to 4 with p at 6, t is 1.5
    // and is clamped to 1, the end b.
    float t = len2 > kTiny ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    if (tOut) *tOut = t;
    return a + ab * t;
}

float closestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrLength(), e = d2.sqrLength(), f = dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        // both points
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = dot(d1, d2);
            float denom = a * e - b * b;
            // A denominator near zero means parallel segments, where s can start anywhere; the
            // steps below still fit t to it and correct s if t leaves its range.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                // Once t is held at an end, the earlier s no longer fits, so it is solved again
                // for that fixed point.
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return (c1 - c2).sqrLength();
}

float closestSegmentBox(Vec3 a, Vec3 b, Vec3 half, Vec3& onSegment, Vec3& onBox) {
    // The squared distance along the segment is convex and, between the parameters where
    // the segment crosses a face plane, a plain quadratic: minimise each piece exactly.
    Vec3 d = b - a;
    // Two ends plus at most two face crossings on each of three axes.
    float ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        float di = component(d, i);
        if (std::fabs(di) < kTiny) continue;
        float ai = component(a, i), hi = component(half, i);
        for (float bound : {-hi, hi}) {
            float t = (bound - ai) / di;
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight
        for (int k = i; k > 0 && ts[k] < ts[k - 1]; --k) std::swap(ts[k], ts[k - 1]);
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = ts[k], t1 = ts[k + 1];
        // No face plane is crossed within a piece, so its midpoint tells which faces the whole
        // piece lies outside.
        Vec3 mid = a + d * ((t0 + t1) * 0.5f);
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            float p = component(mid, i), h = component(half, i);
            if (p <= h && p >= -h) continue;
            float target = p > h ? h : -h;
            float di = component(d, i);
            num += di * (component(a, i) - target);
            den += di * di;
        }
        // Zero of the derivative, held to this piece. From (3, 0, 0) to (0, 3, 0) with half 1, the
        // middle piece has num -9 and den 18, so t = 0.5 and the point is (1.5, 1.5, 0). When den
        // is about zero the distance is constant along the piece, so its start serves.
        float t = den > kTiny ? std::clamp(-num / den, t0, t1) : t0;
        Vec3 p = a + d * t;
        Vec3 q;
        for (int i = 0; i < 3; ++i) {
            float h = component(half, i);
            setComponent(q, i, std::clamp(component(p, i), -h, h));
        }
        float dist2 = (p - q).sqrLength();
        if (dist2 < best) {
            best = dist2;
            onSegment = p;
            onBox = q;
        }
        if (best <= 0) break;
    }
    return best;
}

bool raycast(const Shape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
    if (s.kind == Shape::Kind::Box) {
        const Box& b = s.box;
        Vec3 o = toLocal(b, origin);
        Vec3 d{dot(dir, b.axis[0]), dot(dir, b.axis[1]), dot(dir, b.axis[2])};
        float tEnter = -std::numeric_limits<float>::max(), tExit = std::numeric_limits<float>::max();
        int enterAxis = -1;
        float enterSign = 0;
        for (int i = 0; i < 3; ++i) {
            float oi = component(o, i), di = component(d, i), h = component(b.half, i);
            // A ray parallel to this pair of faces never crosses them: it misses if it starts
            // outside, and otherwise they set no limit.
            if (std::fabs(di) < kTiny) {
                if (oi < -h || oi > h) return false;
                continue;
            }
            float t0 = (-h - oi) / di, t1 = (h - oi) / di;
            float sign = -1;
            // Travelling towards negative values, the ray enters by the +h face, so the times swap
            // and the normal's sign turns positive.
            if (t0 > t1) {
                std::swap(t0, t1);
                sign = 1;
            }
            if (t0 > tEnter) {
                tEnter = t0;
                enterAxis = i;
                enterSign = sign;
            }
            tExit = std::min(tExit, t1);
            // The ray is inside the box only after entering all three slabs and before leaving the
            // first of them.
            if (tEnter > tExit) return false;
        }
        if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;  // inside, behind or too far
        distance = tEnter;
        normal = b.axis[enterAxis] * enterSign;
        return true;
    }
    const Rounded& r = s.rounded;
    if ((closestOnSegment(r.a, r.b, origin) - origin).sqrLength() <= r.radius * r.radius) return false;
    float best = std::numeric_limits<float>::max();
    float t;
    if (raySphere(origin, dir, r.a, r.radius, t) && t >= 0) best = std::min(best, t);
    if (!(r.a == r.b) && raySphere(origin, dir, r.b, r.radius, t) && t >= 0) best = std::min(best, t);
    Vec3 axis = r.b - r.a;
    float len2 = axis.sqrLength();
    if (len2 > kTiny) {
        // The side of the capsule: an infinite cylinder, kept between the two end caps.
        Vec3 u = axis / std::sqrt(len2);
        Vec3 oc = origin - r.a;
        // Removing the part along the axis leaves a ray against a circle. dp is shorter than a
        // unit unless the ray is square to the axis, hence the division by A.
        Vec3 dp = dir - u * dot(dir, u);
        Vec3 op = oc - u * dot(oc, u);
        float A = dp.sqrLength(), B = dot(dp, op), C = op.sqrLength() - r.radius * r.radius;
        float h = B * B - A * C;
        if (A > kTiny && h >= 0) {
            t = (-B - std::sqrt(h)) / A;
            float along = dot(oc + dir * t, u);
            // Hits beyond the ends belong to the caps. With along known not to be negative,
            // comparing squares checks it against the axis length.
            if (t >= 0 && along >= 0 && along * along <= len2) best = std::min(best, t);
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    Vec3 p = origin + dir * best;
    // The nearest core point gives the right normal for both caps and side.
    normal = (p - closestOnSegment(r.a, r.b, p)).normalized();
    return true;
}

}  // namespace engine::geometry
