// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>
#include <utility>

// An independent statement of the volumes of heads and of pitched tanks, for
// checking the code that computes them: every volume is built from horizontal
// cuts instead of slices square to the axis. At the height w above the
// section's bottom the body is cut by a plane parallel to its axis; the cut
// of the straight part is the section's chord width times the length that is
// wet at that height, and the cut of a head is ∫ 2√(r(s)² − (w − R)²) ds over
// the wet part of its reach. Both integrals are summed by an adaptive
// Gauss–Legendre rule in long double.
namespace kelvane::reference {

inline long double Pi() { return std::acos(-1.0L); }

// 10-point Gauss–Legendre on [a, b].
template <class F>
long double Legendre10(const F& f, long double a, long double b) {
  static const long double Nodes[5] = {0.1488743389816312108848260011297200L,
                                       0.4333953941292471907992659431657842L,
                                       0.6794095682990244062343273651148736L,
                                       0.8650633666889845107320966884234930L,
                                       0.9739065285171717200779640120844521L};
  static const long double Weights[5] = {0.2955242247147528701738929946513383L,
                                         0.2692667193099963550912269215694694L,
                                         0.2190863625159820439955349342281632L,
                                         0.1494513491505805931457763396576973L,
                                         0.0666713443086881375935688098933318L};
  const long double mid = (a + b) / 2;
  const long double half = (b - a) / 2;
  long double sum = 0;
  for (int i = 0; i < 5; ++i) sum += Weights[i] * (f(mid - half * Nodes[i]) + f(mid + half * Nodes[i]));
  return sum * half;
}

// Halves until both halves agree with the whole to `tolerance`.
template <class F>
long double Refine(const F& f, long double a, long double b, long double whole, long double tolerance,
                   int depth) {
  const long double mid = (a + b) / 2;
  const long double left = Legendre10(f, a, mid);
  const long double right = Legendre10(f, mid, b);
  if (depth == 0 || std::fabs(left + right - whole) <= tolerance) return left + right;
  return Refine(f, a, mid, left, tolerance, depth - 1) + Refine(f, mid, b, right, tolerance, depth - 1);
}

// To about 1e-12 of the whole (the integrands never change sign).
template <class F>
long double Adaptive(const F& f, long double a, long double b, long double whole, int depth) {
  return Refine(f, a, b, whole, 1e-12L * std::fabs(whole) + 1e-300L, depth);
}

// ∫ f over [a, b] through w = a + (b − a)(1 − cos πu)/2, which makes a square
// root at either end smooth.
template <class F>
long double Integral(const F& f, long double a, long double b) {
  if (!(a < b)) return 0;
  const long double pi = Pi();
  const auto mapped = [&](long double u) {
    const long double w = a + (b - a) * (1 - std::cos(pi * u)) / 2;
    return f(w) * (b - a) * pi * std::sin(pi * u) / 2;
  };
  return Adaptive(mapped, 0.0L, 1.0L, Legendre10(mapped, 0.0L, 1.0L), 24);
}

// ∫ f over [a, b] split at the given points.
template <class F, std::size_t N>
long double SplitIntegral(const F& f, long double a, long double b, long double (&cuts)[N]) {
  std::sort(cuts, cuts + N);
  long double sum = 0;
  long double from = a;
  for (long double cut : cuts) {
    if (cut <= from || cut >= b) continue;
    sum += Integral(f, from, cut);
    from = cut;
  }
  return sum + Integral(f, from, b);
}

// A head's profile, the circle-and-line geometry spelled out again.
enum class Head { Hemisphere, Ellipsoid, Torisphere, Cone, Cap };

struct HeadShape {
  Head kind;
  long double radius;  // of the shell
  long double length;  // of one head (the torisphere's own is worked out)

  // Torisphere: knuckle radius k centred on the tangent line at R − k from
  // the axis, crown radius c centred on the axis `back` behind the tangent line.
  long double k() const { return 0.12L * radius; }
  long double c() const { return 2 * radius; }
  long double back() const { return std::sqrt((c() - k()) * (c() - k()) - (radius - k()) * (radius - k())); }
  long double meet() const { return k() * back() / (c() - k()); }
  long double Reach() const { return kind == Head::Torisphere ? c() - back() : length; }

  long double RadiusAt(long double s) const {
    const long double R = radius;
    switch (kind) {
      case Head::Hemisphere:
      case Head::Ellipsoid:
        return R * std::sqrt(std::max(0.0L, 1 - (s / length) * (s / length)));
      case Head::Cone:
        return R * (1 - s / length);
      case Head::Cap: {
        const long double sphere = (R * R + length * length) / (2 * length);
        const long double centre = length - sphere;  // along the axis
        return std::sqrt(std::max(0.0L, sphere * sphere - (s - centre) * (s - centre)));
      }
      case Head::Torisphere:
        if (s <= meet()) return R - k() + std::sqrt(k() * k() - s * s);
        return std::sqrt(std::max(0.0L, c() * c() - (s + back()) * (s + back())));
    }
    return 0;
  }

  // Where the profile's radius falls to `across`, 0 <= across <= R.
  long double SWhereRadius(long double across) const {
    long double lo = 0, hi = Reach();
    for (int i = 0; i < 200; ++i) {
      const long double mid = (lo + hi) / 2;
      if (mid == lo || mid == hi) break;
      (RadiusAt(mid) > across ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  }
};

// The area of a head's cut at height w over the wet range [from, to] of s
// (clipped to the head's reach at that height), through s = reach − t², which
// smooths the chord's square root at the reach.
inline long double HeadCut(const HeadShape& head, long double w, long double from, long double to) {
  const long double offset = std::fabs(w - head.radius);
  if (offset >= head.radius) return 0;
  const long double reach = head.SWhereRadius(offset);
  from = std::max(from, 0.0L);
  to = std::min(to, reach);
  if (!(from < to)) return 0;
  const auto chord = [&](long double t) {
    const long double r = head.RadiusAt(reach - t * t);
    return 2 * std::sqrt(std::max(0.0L, r * r - offset * offset)) * 2 * t;
  };
  const long double t1 = std::sqrt(reach - to);
  const long double t2 = std::sqrt(reach - from);
  long double sum = 0;
  long double cut = head.kind == Head::Torisphere && head.meet() < reach ? std::sqrt(reach - head.meet()) : 0;
  if (cut > t1 && cut < t2) {
    sum = Adaptive(chord, t1, cut, Legendre10(chord, t1, cut), 20) +
          Adaptive(chord, cut, t2, Legendre10(chord, cut, t2), 20);
  } else {
    sum = Adaptive(chord, t1, t2, Legendre10(chord, t1, t2), 20);
  }
  return sum;
}

// Heights at which a head's cut has a kink.
inline void HeadCutKinks(const HeadShape& head, long double (&cuts)[3]) {
  const long double r = head.radius;
  const long double knee = head.kind == Head::Torisphere ? head.RadiusAt(head.meet()) : 0;
  cuts[0] = r - knee;
  cuts[1] = r;
  cuts[2] = r + knee;
}

// Cubic inches both heads hold, level with liquid y deep.
inline long double LevelHeads(const HeadShape& head, long double y) {
  const auto cut = [&](long double w) { return 2 * HeadCut(head, w, 0, head.Reach()); };
  long double cuts[3];
  HeadCutKinks(head, cuts);
  return SplitIntegral(cut, 0.0L, y, cuts);
}

// A pitched body: section (rectangle, or oval by height against width),
// straight length, optional heads, and the liquid's rule z(x).
struct PitchedCase {
  bool rectangle;
  long double h, w, l;
  const HeadShape* head;  // null: flat ends
  long double slope, stick, reading;

  long double ChordWidth(long double y) const {
    if (rectangle) return w;
    const auto circle = [](long double r, long double v) {
      return 2 * std::sqrt(std::max(0.0L, r * r - v * v));
    };
    if (h < w) return (w - h) + circle(h / 2, y - h / 2);
    const long double r = w / 2;
    if (y < r) return circle(r, y - r);
    if (y > h - r) return circle(r, y - (h - r));
    return w;
  }

  // The wet length of the straight part at height y: where z(x) > y.
  long double WetLength(long double y) const {
    return std::clamp(stick + (reading - y) / slope, 0.0L, l);
  }

  long double Straight() const {
    const auto cut = [&](long double y) { return ChordWidth(y) * WetLength(y); };
    const long double r = rectangle ? 0 : std::min(h, w) / 2;
    long double cuts[] = {r, h - r, reading + stick * slope, reading - (l - stick) * slope};
    return SplitIntegral(cut, 0.0L, h, cuts);
  }

  // Beyond x = 0 the low head is wet for s above (y − reading)/slope − stick;
  // beyond x = l the high head for s below (reading − y)/slope + stick − l.
  // The cuts have kinks where those bounds pass the tangent line or the
  // head's reach at y: the heights where they do are found by sampling and
  // bisection.
  long double Heads() const {
    if (head == nullptr) return 0;
    const auto lowFrom = [&](long double y) { return (y - reading) / slope - stick; };
    const auto highTo = [&](long double y) { return (reading - y) / slope + stick - l; };
    const auto reachAt = [&](long double y) {
      const long double offset = std::fabs(y - head->radius);
      return offset >= head->radius ? 0.0L : head->SWhereRadius(offset);
    };
    const auto cut = [&](long double y) {
      return HeadCut(*head, y, lowFrom(y), head->Reach()) + HeadCut(*head, y, 0, highTo(y));
    };
    long double kinks[3];
    HeadCutKinks(*head, kinks);
    std::vector<long double> cuts(std::begin(kinks), std::end(kinks));
    cuts.push_back(reading + stick * slope);
    cuts.push_back(reading - (l - stick) * slope);
    const auto addCrossings = [&](const auto& g) {
      constexpr int Samples = 400;
      for (int i = 0; i < Samples; ++i) {
        long double lo = h * i / Samples;
        long double hi = h * (i + 1) / Samples;
        if ((g(lo) > 0) == (g(hi) > 0)) continue;
        const bool rising = g(hi) > 0;
        for (int k = 0; k < 100; ++k) {
          const long double mid = (lo + hi) / 2;
          ((g(mid) > 0) == rising ? hi : lo) = mid;
        }
        cuts.push_back((lo + hi) / 2);
      }
    };
    addCrossings([&](long double y) { return lowFrom(y) - reachAt(y); });
    addCrossings([&](long double y) { return highTo(y) - reachAt(y); });
    std::sort(cuts.begin(), cuts.end());
    long double sum = 0;
    long double from = 0;
    for (const long double c : cuts) {
      if (c <= from || c >= h) continue;
      sum += Integral(cut, from, c);
      from = c;
    }
    return sum + Integral(cut, from, h);
  }

  long double Gallons() const { return (Straight() + Heads()) / 231.0L; }
};

}  // namespace kelvane::reference
