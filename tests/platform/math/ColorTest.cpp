#include "platform/math/Color.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(Color, DefaultsToOpaqueWhite) {
    EXPECT_EQ(Color{}, (Color{1, 1, 1, 1}));
}

TEST(Color, FromHexReadsRedGreenBlueAlphaInThatOrder) {
    Color color = Color::FromHex(0xFF804000);
    EXPECT_FLOAT_EQ(color.r, 1);
    EXPECT_FLOAT_EQ(color.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(color.b, 64 / 255.0f);
    EXPECT_FLOAT_EQ(color.a, 0);
    EXPECT_EQ(Color::FromHex(0x000000FF), (Color{0, 0, 0, 1}));
}

TEST(Color, LerpClampsT) {
    Color from{0, 0, 0, 0};
    Color to{1, 0.5f, 0.25f, 1};
    EXPECT_EQ(Color::Lerp(from, to, 0.5f), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(Color::Lerp(from, to, -2), from);
    EXPECT_EQ(Color::Lerp(from, to, 7), to);
}

} // namespace
} // namespace Platform
