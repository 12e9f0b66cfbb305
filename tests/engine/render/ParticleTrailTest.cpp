/*
 * Checks particle emission, ageing and limits, and the points a trail keeps, by counting and
 * reading them after each step; nothing is drawn. Two fixtures build one object each in a fresh
 * test world, setting its fields before it is born. Most tests then pass time straight to the
 * component, so the expected counts follow from simple sums, while a few run whole world frames to
 * cover the clock's time scale and switching objects off and on. Particle steps take the time
 * passed, trail steps the current time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

struct Particles : ::testing::Test {
    test::RenderTestWorld t;
    // Emission by rate is turned off and the lifetime set to one second before setup runs, so a
    // test names just what it needs and may override both. Setup is a plain function pointer: the
    // lambdas passed in cannot capture. Birth comes last, so the component begins life with its
    // final settings, such as maxParticles.
    ParticleSystem* Make(void (*setup)(ParticleSystem&)) {
        GameObject* go = t.world.CreateObject("Effect");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->startLifetime = 1.0f;
        setup(*ps);
        t.world.Birth(go);
        return ps;
    }
};

TEST_F(Particles, BurstEmitsItsCountOncePerCycle) {
    auto* ps = Make([](ParticleSystem& p) {
        p.duration = 2;
        // Longer than the 2.1 s simulated, so no particle dies and the count equals the number
        // emitted: 12, then 12 + 5 = 17, then 17 + 12 = 29.
        p.startLifetime = 10.0f;
        p.bursts = {{0, 12}, {0.5f, 5}};
    });
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 12);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 17);
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 17) << "nothing more in the rest of the cycle";
    ps->Simulate(0.5f);  // into the second cycle: the time-0 burst again
    EXPECT_EQ(ps->particleCount(), 29);
}

TEST_F(Particles, RateEmitsEvenlyAndParticlesDieAtTheirLifetime) {
    auto* ps = Make([](ParticleSystem& p) {
        p.rateOverTime = 30;
        p.startLifetime = 0.5f;
        p.maxParticles = 1000;
    });
    // 15 steps of 1/60 s are 0.25 s, and 30 x 0.25 = 7.5, hence 7 give or take one. After a
    // further second births and deaths balance at 30 x 0.5 = 15.
    for (int i = 0; i < 15; ++i) ps->Simulate(1.0f / 60);
    EXPECT_NEAR(ps->particleCount(), 7, 1);  // 30/s for 0.25 s
    for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60);
    EXPECT_NEAR(ps->particleCount(), 15, 1) << "steady state: rate x lifetime";
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive()) << "stopped, but its particles finish their life";
    // Just over the 0.5 s lifetime, so even a particle born in the last step before Stop is gone.
    ps->Simulate(0.51f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, WithoutLoopingItStopsAfterOneCycle) {
    auto* ps = Make([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 1;
        p.rateOverTime = 10;
        p.startLifetime = 0.5f;
        p.bursts = {{0, 3}};
    });
    // 62 steps are about 1.03 s, just past the one-second cycle: emission has ended, but particles
    // born in its last half second still live.
    for (int i = 0; i < 62; ++i) ps->Simulate(1.0f / 60);
    int afterCycle = ps->particleCount();
    EXPECT_GT(afterCycle, 0);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsPlaying()) << "still playing while its particles live";
    for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    ps->Play();
    // At 10 a second this short step earns a tenth of a particle, so the 3 can come from the burst
    // alone.
    ps->Simulate(0.01f);
    EXPECT_EQ(ps->particleCount(), 3) << "Play starts a new cycle with its burst";
}

TEST_F(Particles, NeverGrowsBeyondMaxParticles) {
    auto* ps = Make([](ParticleSystem& p) {
        p.maxParticles = 50;
        p.rateOverTime = 1000;
        // Nothing dies during the half second simulated, so no slot is freed and the count must
        // stay exactly at the cap.
        p.startLifetime = 5.0f;
        p.bursts = {{0, 500}};
    });
    size_t capacity = ps->capacity();
    EXPECT_GE(capacity, 50u);
    for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 50);
    EXPECT_EQ(ps->capacity(), capacity) << "storage is made once";
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 50);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying()) << "Clear keeps it playing";
}

TEST_F(Particles, GravitySizeAndColourOverLifetime) {
    auto* ps = Make([](ParticleSystem& p) {
        p.startSpeed = 0.0f;
        p.gravityModifier = 1;
        p.startSize = 2.0f;
        p.sizeOverLifetimeEnd = 0;
        p.colorOverLifetimeEnd = Color{1, 1, 1, 0};
        p.shapeRadius = 0;
        p.bursts = {{0, 1}};
    });
    ps->transform().SetPosition({0, 10, 0});
    // A tiny first step brings the particle to life at the emitter's height with almost no fall;
    // the 50 steps after it then make up half of its one-second life.
    ps->Simulate(0.001f);
    ASSERT_EQ(ps->particleCount(), 1);
    for (int i = 0; i < 50; ++i) ps->Simulate(0.01f);
    const Particle& p = ps->particles()[0];
    // Half a second of free fall is 0.5 x 9.81 x 0.25 = 1.23 units. The factor 0.9 leaves room for
    // stepwise integration, so y must be below about 8.9.
    EXPECT_LT(p.position.y, 10 - 0.5f * 9.81f * 0.25f * 0.9f);
    EXPECT_NEAR(ps->CurrentSize(p), 1.0f, 0.05f);
    EXPECT_NEAR(ps->CurrentColor(p).a, 0.5f, 0.03f);
}

TEST_F(Particles, SimulatesThroughTheWorldFrameAndCopiesStartEmpty) {
    auto* ps = Make([](ParticleSystem& p) {
        p.bursts = {{0, 8}};
        p.startLifetime = 3.0f;
    });
    t.Frame();
    EXPECT_EQ(ps->particleCount(), 8);
    GameObject* copy = t.world.Instantiate(ps->gameObject());
    auto* psCopy = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(psCopy->particleCount(), 0);
    EXPECT_EQ(psCopy->bursts.size(), 1u);
    t.world.clock().timeScale = 0;  // paused: particles freeze
    float y = ps->particles()[0].position.y;
    t.Frame();
    EXPECT_EQ(ps->particles()[0].position.y, y);
}

TEST_F(Particles, KeyedCurvesFadeInAndOutAndGrow) {
    auto* ps = Make([](ParticleSystem& p) {
        p.startSpeed = 0.0f;
        p.startSize = 1.0f;
        p.colorOverLifetime = {
            {0, Color{1, 1, 1, 0}}, {0.2f, Color{1, 1, 1, 1}}, {1, Color{1, 1, 1, 0}}};
        p.sizeOverLifetime = {{0, 0.5f}, {1, 2.5f}};
        p.bursts = {{0, 1}};
    });
    ps->Simulate(0.0001f);
    ASSERT_EQ(ps->particleCount(), 1);
    struct Case {
        float age, alpha, size;
    };
    // The lifetime is one second, so age equals the fraction of life. At 0.1 alpha is halfway to
    // the key at 0.2 and size is 0.5 + 0.1 x 2 = 0.7; at 0.6 alpha is halfway down from 0.2 to 1,
    // and size is 0.5 + 0.6 x 2 = 1.7.
    const Case cases[] = {{0.1f, 0.5f, 0.7f}, {0.2f, 1.0f, 0.9f}, {0.6f, 0.5f, 1.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        // A copy, so setting its age leaves the simulated particle alone.
        Particle p = ps->particles()[0];
        p.age = c.age;
        EXPECT_NEAR(ps->CurrentColor(p).a, c.alpha, 1e-4f);
        EXPECT_NEAR(ps->CurrentSize(p), c.size, 1e-4f);
    }
}

TEST_F(Particles, EmissionByDistanceSpreadsAlongThePathAndStopsWhenStanding) {
    auto* ps = Make([](ParticleSystem& p) {
        p.rateOverDistance = 5;
        p.startSpeed = 0.0f;
        p.startLifetime = 10.0f;
        p.shapeRadius = 0;
        p.inheritVelocity = 0.5f;
        p.maxParticles = 500;
    });
    for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 0) << "a standing emitter throws up nothing";
    // 0.3 units a frame for 20 frames: 6 units, 30 particles, spread along the way.
    for (int i = 1; i <= 20; ++i) {
        ps->transform().SetPosition({0, 0, 0.3f * static_cast<float>(i)});
        ps->Simulate(1.0f / 60);
    }
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    int behindNewest = 0;
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.z, 0.5f * 18.0f, 0.05f) << "half the emitter's 18 units a second";
        // Particles drift on at 9 units a second, half the emitter's speed, so one born at z ends
        // near 3 + z / 2. Those born before z = 5.4 are still behind 5.7: about 27 of the 30.
        if (p.position.z < 5.7f) ++behindNewest;
    }
    EXPECT_GT(behindNewest, 20) << "births are not bunched at the last position";
    // A jump far across the world is a move, not a path.
    ps->transform().SetPosition({0, 0, 100});
    const int before = ps->particleCount();
    ps->Simulate(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), before);
}

TEST_F(Particles, SwitchedOnAgainItStartsAFreshCycle) {
    auto* ps = Make([](ParticleSystem& p) {
        p.looping = false;
        p.bursts = {{0, 6}};
        // Outlasts the 71 frames run before the switch, so the count of 0 afterwards comes from
        // switching off and on, not from old age.
        p.startLifetime = 5.0f;
    });
    t.Frame();
    ASSERT_EQ(ps->particleCount(), 6);
    for (int i = 0; i < 70; ++i) t.Frame();
    EXPECT_EQ(ps->particleCount(), 6) << "one burst per cycle";
    ps->gameObject()->SetActive(false);
    ps->gameObject()->SetActive(true);
    EXPECT_EQ(ps->particleCount(), 0) << "nothing left from the last use";
    t.Frame();
    EXPECT_EQ(ps->particleCount(), 6) << "a pooled effect plays again when taken";
}

TEST_F(Particles, ARimOnlyConeEmitsOnItsEdge) {
    auto* ps = Make([](ParticleSystem& p) {
        p.shapeRadius = 2;
        p.shapeRadiusThickness = 0;
        p.shapeAngle = 0;
        p.startSpeed = 0.0f;
        p.bursts = {{0, 20}};
    });
    ps->Simulate(0.0001f);
    ASSERT_EQ(ps->particleCount(), 20);
    for (const Particle& p : ps->particles())
        EXPECT_NEAR(std::hypot(p.position.x, p.position.y), 2.0f, 1e-3f);
}

struct Trails : ::testing::Test {
    test::RenderTestWorld t;
    TrailRenderer* trail = nullptr;
    void SetUp() override {
        GameObject* go = t.world.CreateObject("Trail");
        trail = go->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
        trail->maxPoints = 16;
        t.world.Birth(go);
    }
    // The position is set first because Step samples it. The time is absolute, not a delta, and
    // must not run backwards between calls.
    void MoveAndStep(Vec3 p, double now) {
        trail->transform().SetPosition(p);
        trail->Step(now);
    }
};

TEST_F(Trails, DropsPointsByDistanceAndExpiresThemAfterTime) {
    MoveAndStep({0, 0, 0}, 0.0);
    MoveAndStep({0, 0, 0.05f}, 0.1);  // closer than the minimum distance
    EXPECT_EQ(trail->positionCount(), 1);
    MoveAndStep({0, 0, 0.2f}, 0.2);
    MoveAndStep({0, 0, 0.4f}, 0.3);
    EXPECT_EQ(trail->positionCount(), 3);
    EXPECT_FLOAT_EQ(trail->GetPoint(0).position.z, 0.4f) << "newest first";
    trail->Step(0.55);  // the first point (t = 0) is older than 0.5 s
    EXPECT_EQ(trail->positionCount(), 2);
    // The newest point, from 0.3, is now 0.51 s old. A trail standing still gets no new point,
    // even once it is empty.
    trail->Step(0.81);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(Trails, ClearEmptiesAndNotEmittingOnlyFades) {
    for (int i = 0; i < 5; ++i) MoveAndStep({0, 0, i * 0.5f}, i * 0.01);
    EXPECT_EQ(trail->positionCount(), 5);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = false;
    // Ten units is far beyond minVertexDistance, so only the emitting flag can keep a point from
    // being added.
    MoveAndStep({0, 0, 10}, 0.1);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(Trails, AFullRingDropsTheOldestPoint) {
    // All 40 points fall within 39 ms, so none expires and only maxPoints removes any: the newest
    // is 39, the oldest of 16 is 39 - 15 = 24.
    for (int i = 0; i < 40; ++i) MoveAndStep({0, 0, i * 1.0f}, i * 0.001);
    EXPECT_EQ(trail->positionCount(), 16);
    EXPECT_FLOAT_EQ(trail->GetPoint(0).position.z, 39);
    EXPECT_FLOAT_EQ(trail->GetPoint(15).position.z, 24);
}

TEST_F(Trails, AgesInGameTime) {
    MoveAndStep({0, 0, 0}, 0);
    t.world.clock().timeScale = 0.5f;
    for (int i = 0; i < 45; ++i) t.Frame(1.0f / 60);  // 0.75 s real, 0.375 s of game time
    EXPECT_EQ(trail->positionCount(), 1);
    // 75 frames in all are 1.25 s real and 0.625 s of game time, past the trail's 0.5 s.
    for (int i = 0; i < 30; ++i) t.Frame(1.0f / 60);
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
