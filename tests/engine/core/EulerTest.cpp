#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

namespace {

// Euler angles apply z, then x, then y, and read back in [0, 360).
TEST(Euler, RoundTripsAndAxisOrder) {
    const Vec3 cases[] = {{0, 0, 0},    {30, 0, 0},   {0, 45, 0},   {0, 0, 60},    {10, 20, 30},
                          {350, 10, 5}, {80, 170, 0}, {0, 270, 90}, {45, 315, 200}};
    for (Vec3 e : cases) {
        Quat q = QuatFromEuler(e);
        Quat back = QuatFromEuler(EulerFromQuat(q));
        // The same rotation (q and -q are the same).
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4) << e.x << " " << e.y << " " << e.z;
        Vec3 r = EulerFromQuat(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(r[i], 0.0f);
            EXPECT_LT(r[i], 360.0f);
        }
    }
    // Yaw 90 turns forward (+z) to the right (+x); pitch 90 turns it down (-y).
    Vec3 yawed = QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1);
    EXPECT_NEAR(yawed.x, 1, 1e-5);
    Vec3 pitched = QuatFromEuler({90, 0, 0}) * Vec3(0, 0, 1);
    EXPECT_NEAR(pitched.y, -1, 1e-5);
    // Roll is applied first: a rolled-then-yawed up vector leans sideways in the yawed frame.
    Vec3 up = QuatFromEuler({0, 90, 90}) * Vec3(0, 1, 0);
    EXPECT_NEAR(up.z, 1, 1e-5);
    Vec3 e = EulerFromQuat(QuatFromEuler({20, 30, 40}));
    EXPECT_NEAR(e.x, 20, 1e-3);
    EXPECT_NEAR(e.y, 30, 1e-3);
    EXPECT_NEAR(e.z, 40, 1e-3);
}

}  // namespace
