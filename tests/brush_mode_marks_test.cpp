// Each brush mode's marks, pixel for pixel, against the same figures drawn
// straight with the surface's primitives from the modes' own rules: where the
// mark sits (the pixel or the anchor), its radius, aspect, scale, walk step,
// fill, and how many random numbers it draws in which order.
#include "filling_surface.h"
#include "numeric/exact_math.h"
#include "render/brush_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>

namespace painter {
namespace {

using testing::FillingSurface;

// One pixel of the scan: its position, levels and brush radius, chosen so that
// every offset is several pixels long and no two of them are alike.
struct Fixture {
    double i = 90, j = 100;
    double ret = 130, grt = 40, blt = 210;
    double fi1 = 0.37;
    double rr = 7.3;
    Colour c = rgb(130, 40, 210);
    // With ret = 130, ret/50 = 2.6, so sr = 150·sin 2.6 ≈ 77.3 and cr = 150·cos 2.6 ≈ −128.5; each
    // channel gives a different pair, so the figures built from them never coincide.
    double sr = 150 * std::sin(ret / 50), sg = 150 * std::sin(grt / 50), sb = 150 * std::sin(blt / 50);
    double cr = 150 * std::cos(ret / 50), cg = 150 * std::cos(grt / 50), cb = 150 * std::cos(blt / 50);
    // The sums are grouped explicitly, so the means are always added in the same order.
    double sm = ((sr + sg) + sb) / 3, cm = ((cr + cg) + cb) / 3;
    double ex1 = std::sin(blt / fi1) * (sr / 2), ex2 = std::sin(grt / fi1) * (sg / 2);
    double ey1 = std::cos(grt / fi1) * (cr / 2), ey2 = std::cos(ret / fi1) * (cg / 2);
    // Modes 2, 4–11, 13 and 16–18 centre their mark on this anchor rather than on (i, j).
    double ax = i + sm, ay = j + cm;  // the anchor
};

// A fill colour left by an earlier picture, and a few coloured pixels on the
// black, so that modes without a fill of their own and the walks that mark
// only black show what they do.
constexpr Colour kLeftFill = 0x123456;

// The 200 × 220 surface has a blue pixel in every second column of every third row and zero
// elsewhere. This lets the black-only walks meet both kinds of pixel.
Surface startingSurface() {
    Surface s(200, 220);
    for (int y = 0; y < s.height(); y += 3)
        for (int x = 0; x < s.width(); x += 2) s.pset(static_cast<float>(x), static_cast<float>(y), 0x0000FF);
    return s;
}

// The surface primitives take floats, so every coordinate is narrowed once, after all arithmetic
// in double.
float f(double v) { return static_cast<float>(v); }

using Expected = std::function<void(FillingSurface&, const Fixture&, RandomGenerator&)>;

// One row of the table: the mode, the fill colour it must leave, its count of random draws, and
// its figure redrawn by hand.
struct ModeCase {
    int mode;
    Colour fillAfter;  // -1: the colour C
    int draws;
    Expected draw;
};

// Makes gtest print the mode number instead of the struct's bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

double rnd(RandomGenerator& g) { return static_cast<double>(g.next()); }

// Walks 20 steps from the anchor. Each step draws x then y, each as floor(r·w − h); with w = 5, h
// = 2 and r = 0.5 the step is floor(0.5) = 0. Steps add up, and 20 steps of two draws each give
// the 40 draws of modes 9–11.
void walk(FillingSurface& p, const Fixture& x, RandomGenerator& g, double w, double h, bool onlyBlack) {
    double px = x.ax, py = x.ay;
    for (int n = 1; n <= 20; ++n) {
        const double stx = std::floor(rnd(g) * w - h);
        const double sty = std::floor(rnd(g) * w - h);
        px = px + stx;
        py = py + sty;
        // The black-only walks put a radius-1 circle only where the pixel is still 0; the other
        // walk sets the pixel even over blue.
        if (!onlyBlack)
            p.pset(f(px), f(py), x.c);
        else if (p.point(f(px), f(py)) == 0)
            p.circle(f(px), f(py), 1, x.c);
    }
}

// The three corners are (i, j) offset by each channel's sine and cosine pair, divided by scale.
void triangle(FillingSurface& p, const Fixture& x, double scale) {
    const float x1 = f(x.i + x.sr / scale), y1 = f(x.j + x.cr / scale);
    const float x2 = f(x.i + x.sg / scale), y2 = f(x.j + x.cg / scale);
    const float x3 = f(x.i + x.sb / scale), y3 = f(x.j + x.cb / scale);
    p.line(x1, y1, x2, y2, x.c);
    p.line(x2, y2, x3, y3, x.c);
    p.line(x3, y3, x1, y1, x.c);
}

const ModeCase kModes[] = {
    {1, kLeftFill, 0, [](FillingSurface& p, const Fixture& x, RandomGenerator&) { p.pset(f(x.i), f(x.j), x.c); }},
    {2, kLeftFill, 0,
     [](FillingSurface& p, const Fixture& x, RandomGenerator&) { p.circle(f(x.ax), f(x.ay), 1, x.c); }},
    {3, kLeftFill, 0,
     [](FillingSurface& p, const Fixture& x, RandomGenerator&) {
         p.line(f(x.i + x.ex1), f(x.j + x.ey1), f(x.i - x.ex2), f(x.j - x.ey2), x.c);
     }},
    {4, 0, 0,
     [](FillingSurface& p, const Fixture& x, RandomGenerator&) {
         // Setting the fill before the circle makes the figure use the fill this mode must leave,
         // 0 here.
         p.fillColor = 0;
         p.circle(f(x.ax), f(x.ay), f(x.rr), x.c);
     }},
    {5, -1, 0,
     [](FillingSurface& p, const Fixture& x, RandomGenerator&) {
         p.fillColor = x.c;
         p.circle(f(x.ax), f(x.ay), f(x.rr), x.c);
     }},
    {6, 0, 1,
     [](FillingSurface& p, const Fixture& x, RandomGenerator& g) {
         p.fillColor = 0;
         // One draw sets the aspect, so this case expects exactly one.
         const double asp = rnd(g) * 2 + 0.1;
         p.ellipse(f(x.ax), f(x.ay), f(2 * x.rr), f(asp), x.c);
     }},
    {7, -1, 1,
     [](FillingSurface& p, const Fixture& x, RandomGenerator& g) {
         p.fillColor = x.c;
         const double asp = rnd(g) * 5 + 0.01;
         p.ellipse(f(x.ax), f(x.ay), f(x.rr / 3), f(asp), x.c);
     }},
    {8, -1, 1,
     [](FillingSurface& p, const Fixture& x, RandomGenerator& g) {
         p.fillColor = x.c;
         const double asp = rnd(g) * 5 + 0.01;
         // A radius of five brush radii, with 2 and 2 passed as the arc's two angle arguments.
         p.arc(f(x.ax), f(x.ay), f(5 * x.rr), 2, 2, f(asp), x.c);
     }},
    {9, kLeftFill, 40, [](FillingSurface& p, const Fixture& x, RandomGenerator& g) { walk(p, x, g, 5, 2, false); }},
    {10, -1, 40,
     [](FillingSurface& p, const Fixture& x, RandomGenerator& g) {
         p.fillColor = x.c;
         walk(p, x, g, 9, 4, true);
     }},
    {11, kLeftFill, 40, [](FillingSurface& p, const Fixture& x, RandomGenerator& g) { walk(p, x, g, 9, 4, true); }},
    {12, kLeftFill, 0,
     [](FillingSurface& p, const Fixture& x, RandomGenerator&) { p.line(f(x.i), f(x.j), f(x.ax), f(x.ay), x.c); }},
    {13, kLeftFill, 0,
     [](FillingSurface& p, const Fixture& x, RandomGenerator&) {
         p.line(f(x.ax), f(x.ay), f(x.ax + x.sr / 5), f(x.ay + x.cr / 5), x.c);
     }},
    {14, kLeftFill, 0, [](FillingSurface& p, const Fixture& x, RandomGenerator&) { triangle(p, x, 5); }},
    {15, kLeftFill, 1,
     [](FillingSurface& p, const Fixture& x, RandomGenerator& g) {
         // Held as float, so the divisor is rounded to float precision before triangle divides by
         // it.
         const float scale = static_cast<float>(rnd(g) * 6 + 2);
         triangle(p, x, scale);
     }},
    {16, kLeftFill, 0,
     [](FillingSurface& p, const Fixture& x, RandomGenerator&) {
         p.box(f(x.ax), f(x.ay), f(x.ax + 40), f(x.ay + 40), x.c);
     }},
    {17, kLeftFill, 0,
     [](FillingSurface& p, const Fixture& x, RandomGenerator&) {
         // Uses xm::sin rather than std::sin. With blt = 210, sin 4.2 ≈ −0.872, so the side is
         // about 0.128 · 30 ≈ 3.85 pixels; the side stays between 0 and 60.
         const double scale = (xm::sin(x.blt / 50) + 1) * 30;
         p.box(f(x.ax), f(x.ay), f(x.ax + scale), f(x.ay + scale), x.c);
     }},
    {18, kLeftFill, 20,
     [](FillingSurface& p, const Fixture& x, RandomGenerator& g) {
         // Ten rays, each drawing x then y, make the 20 draws.
         for (int ray = 1; ray <= 10; ++ray) {
             const float ox = static_cast<float>(rnd(g) * 100 - 50);
             const float oy = static_cast<float>(rnd(g) * 100 - 50);
             p.line(f(x.ax), f(x.ay), f(x.ax + ox), f(x.ay + oy), x.c);
         }
     }},
};

// Walks a's pixel count, so both surfaces must be the same size.
int differingPixels(const Surface& a, const Surface& b) {
    int n = 0;
    for (int k = 0; k < a.width() * a.height(); ++k) n += a.pixels()[k] != b.pixels()[k];
    return n;
}

class BrushModeMarks : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BrushModeMarks, MarkIsTheFigureOfItsRules) {
    const ModeCase& c = GetParam();
    const Fixture x;
    PictureState s;
    s.i = x.i;
    s.j = x.j;
    s.rr = x.rr;
    s.blt = x.blt;
    PixelMark m;
    m.colour = x.c;
    m.sr = x.sr;
    m.sg = x.sg;
    m.sb = x.sb;
    m.cr = x.cr;
    m.cg = x.cg;
    m.cb = x.cb;
    m.sm = x.sm;
    m.cm = x.cm;
    m.ex1 = x.ex1;
    m.ex2 = x.ex2;
    m.ey1 = x.ey1;
    m.ey2 = x.ey2;

    // Both sides start from the same left fill, so a mode that never sets the fill must leave
    // kLeftFill.
    s.fillColor = kLeftFill;
    Surface painted = startingSurface();
    RandomGenerator rng;
    // The same seed for both generators lets the hand-drawn figure consume the same random
    // sequence.
    rng.randomize(4397554);
    MarkPixel(c.mode, s, m, painted, rng);

    FillingSurface expected = startingSurface();
    expected.fillColor = kLeftFill;
    RandomGenerator own;
    own.randomize(4397554);
    c.draw(expected, x, own);

    const Surface untouched = startingSurface();
    // Guards against a figure that changes nothing, which would let a mode that draws nothing
    // pass.
    ASSERT_GT(differingPixels(expected, untouched), 0) << "mode " << c.mode << ": the fixture shows no mark";
    EXPECT_EQ(differingPixels(painted, expected), 0) << "mode " << c.mode << ": pixels differ from its figure";
    EXPECT_EQ(s.fillColor, c.fillAfter < 0 ? x.c : c.fillAfter) << "mode " << c.mode << ": fill colour";
    EXPECT_EQ(rng.draws(), static_cast<std::uint64_t>(c.draws)) << "mode " << c.mode << ": random draws";
    // Equal next values show both generators stopped at the same place in their sequences, not
    // merely after the same count.
    EXPECT_EQ(rng.next(), own.next()) << "mode " << c.mode << ": the generator is left elsewhere";
}

// Names each instance Mode1 to Mode18 after its mode.
INSTANTIATE_TEST_SUITE_P(AllModes, BrushModeMarks, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             return "Mode" + std::to_string(info.param.mode);
                         });

}  // namespace
}  // namespace painter
