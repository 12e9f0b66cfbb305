/*
 * Runs cars along a road at 5 units a second and checks their direction, speed and return to the
 * start once the end is passed, one table row per route.
 */
#include <algorithm>

#include "game/course/TransportMove.h"
#include "game/items/ItemsFixture.h"

using namespace game;

namespace {

using TransportFixture = items_test::ItemsFixture;

TEST_F(TransportFixture, CarsDriveFromStartToEndAndStartOver) {
    struct Case {
        const char* what;
        float initPosX, startPosX, endPosX;
        int sign;
        float xAfterOneSecond;
        float wrapsAfter;  // seconds until it first passes the end
    } cases[] = {
        {"defaults: right to left", 20, 20, -65, -1, 15, 17},
        {"left to right", -65, -65, 20, +1, -60, 17},
        {"starting halfway", 0, -65, 20, +1, 5, 4},
    };
    for (const Case& c : cases) {
        // The loop below compares wrapsAfter with the world's clock, so each case needs time to
        // start again from zero. The value is distance over speed: 85 / 5 = 17 s for the full
        // route, 20 / 5 = 4 s from halfway.
        Relaunch();
        GameObject* road = world->NewGameObject("Road");
        road->transform().SetPosition(Vec3(0, 0, 300));
        GameObject* car = world->NewGameObject("Car", &road->transform());
        // The x of 7 gives way to initPosX, while the z of 12 has to survive the drive.
        car->transform().SetLocalPosition(Vec3(7, 0, 12));
        auto* move = car->AddComponent<TransportMove>();
        move->initPosX = c.initPosX;
        move->startPosX = c.startPosX;
        move->endPosX = c.endPosX;
        Seconds(1);
        EXPECT_EQ(move->sign, c.sign) << c.what;
        EXPECT_NEAR(car->transform().localPosition().x, c.xAfterOneSecond, 0.1f) << c.what;
        EXPECT_EQ(car->transform().localPosition().z, 12) << c.what;
        // Up to just before the end: never past it.
        const float lo = std::min(c.startPosX, c.endPosX), hi = std::max(c.startPosX, c.endPosX);
        while (world->clock().time < c.wrapsAfter - 0.1) {
            Frame();
            const float x = car->transform().localPosition().x;
            ASSERT_GE(x, lo - 1e-3f) << c.what;
            ASSERT_LE(x, hi + 1e-3f) << c.what;
        }
        // Passing the end puts it back at the start at once.
        Seconds(0.2f);
        // The car is now about 0.1 s past the wrap, so some 0.5 units beyond its start, which the
        // tolerance of 1 allows for.
        EXPECT_NEAR(car->transform().localPosition().x, c.startPosX, 1.0f) << c.what;
    }
}

}  // namespace
