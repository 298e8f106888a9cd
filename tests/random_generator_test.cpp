// The generator: values in [0, 1) with 24 bits, reset to one fixed state, reseed.
#include "numeric/random_generator.h"

#include <gtest/gtest.h>

#include <vector>

namespace painter {
namespace {

std::vector<float> take(RandomGenerator& g, int n) {
    std::vector<float> v;
    for (int k = 0; k < n; ++k) v.push_back(g.next());
    return v;
}

TEST(RandomGenerator, ValuesAreSinglePrecisionInUnitInterval) {
    RandomGenerator g;
    double sum = 0;
    for (int k = 0; k < 200000; ++k) {
        const float v = g.next();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        // Whole multiples of 2^-24: products like v * 15 + 1 stay exact in double.
        ASSERT_EQ(v * 16777216.0f, static_cast<float>(static_cast<int>(v * 16777216.0f)));
        sum += v;
    }
    EXPECT_NEAR(sum / 200000, 0.5, 0.005);
}

TEST(RandomGenerator, ResetForgetsEverythingDrawnBefore) {
    RandomGenerator a, b;
    take(b, 12345);
    b.randomize(99);
    EXPECT_EQ(a.reset(), b.reset());
    EXPECT_EQ(take(a, 100), take(b, 100));
}

TEST(RandomGenerator, ReseedAfterResetDependsOnlyOnTheSeed) {
    RandomGenerator a, b, c;
    take(b, 777);
    a.reset();
    a.randomize(4397554);
    b.reset();
    b.randomize(4397554);
    c.reset();
    c.randomize(4397555);
    const auto va = take(a, 50);
    EXPECT_EQ(va, take(b, 50));
    EXPECT_NE(va, take(c, 50));
}

// Every picture ever painted depends on these exact values, so they are
// written out rather than computed: each is a draw times 2^24, a whole number.
std::vector<double> scaled(const std::vector<float>& v) {
    std::vector<double> out;
    for (const float f : v) out.push_back(static_cast<double>(f) * 16777216.0);
    return out;
}

TEST(RandomGenerator, FirstDrawsAfterTheResetAreRecorded) {
    RandomGenerator g;
    EXPECT_EQ(static_cast<double>(g.reset()) * 16777216.0, 15352756.0);
    EXPECT_EQ(scaled(take(g, 4)), (std::vector<double>{272736, 10768765, 7252925, 8074239}));
    EXPECT_EQ(g.draws(), 5u);  // the reset's own draw counts too
    // A new generator starts in the reset's state.
    RandomGenerator fresh;
    EXPECT_EQ(scaled(take(fresh, 3)), (std::vector<double>{15352756, 272736, 10768765}));
}

struct SeedCase {
    double seed;
    std::vector<double> firstDraws;  // times 2^24
};

class RecordedSeed : public ::testing::TestWithParam<SeedCase> {};

TEST_P(RecordedSeed, FirstDrawsAfterResetAndRandomizeAreRecorded) {
    RandomGenerator g;
    g.reset();
    g.randomize(GetParam().seed);
    EXPECT_EQ(scaled(take(g, 4)), GetParam().firstDraws) << "seed " << GetParam().seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordedSeed,
                         ::testing::Values(SeedCase{4396645, {8880414, 2180404, 11680371, 4806989}},  // the empty name
                                           SeedCase{4397554, {6275151, 7791837, 5864488, 2901826}},
                                           SeedCase{0, {11063523, 9626020, 15081580, 10055787}},
                                           SeedCase{-0.0, {11063523, 9626020, 15081580, 10055787}},  // the same as 0
                                           SeedCase{50709, {999538, 13763863, 9522197, 3822628}},    // a clock reading
                                           SeedCase{-1.5, {2813255, 3367660, 15626749, 10417999}}));

}  // namespace
}  // namespace painter
