/*
 * Runs particle effects on the CPU: the JSON readers fill in settings, Simulate moves, ages and
 * emits particles, and CurrentSize and CurrentColor work out their look on demand. Play resets the
 * cycle and sorts the bursts, which Simulate then walks with one index. Simulate handles live
 * particles first, then emits through Emit and EmitOne, leaving the emitter's path for the step in
 * member fields that EmitOne reads. Particles are kept in no fixed order, so an index does not
 * identify one across steps.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/JsonMath.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderScene.h"

namespace engine {

// Accepts a bare number (min and max equal), a pair or an object with both keys. Nothing orders
// the two ends, and the draw in EmitOne works either way round.
void from_json(const nlohmann::json& j, FloatRange& r) {
    if (j.is_number()) {
        r = FloatRange(j.get<float>());
    } else if (j.is_array() && j.size() == 2) {
        r = FloatRange(j[0].get<float>(), j[1].get<float>());
    } else if (j.is_object()) {
        r = FloatRange(j.at("min").get<float>(), j.at("max").get<float>());
    } else {
        throw nlohmann::json::type_error::create(302, "a number or [min, max] expected", &j);
    }
}

void from_json(const nlohmann::json& j, ParticleBurst& b) {
    b.time = j.value("time", 0.0f);
    b.count = j.value("count", 10);
}

// An unknown name throws and leaves `s` as it was.
void from_json(const nlohmann::json& j, ParticleShape& s) {
    std::string name = j.get<std::string>();
    if (name == "cone")
        s = ParticleShape::Cone;
    else if (name == "sphere")
        s = ParticleShape::Sphere;
    else if (name == "box")
        s = ParticleShape::Box;
    else
        throw nlohmann::json::type_error::create(302, "shape must be cone, sphere or box", &j);
}

void from_json(const nlohmann::json& j, ParticleRenderMode& m) {
    std::string name = j.get<std::string>();
    if (name == "billboard")
        m = ParticleRenderMode::Billboard;
    else if (name == "stretched")
        m = ParticleRenderMode::Stretched;
    else
        throw nlohmann::json::type_error::create(302, "renderMode must be billboard or stretched",
                                                 &j);
}

void from_json(const nlohmann::json& j, ParticleSprite& s) {
    std::string name = j.get<std::string>();
    if (name == "soft")
        s = ParticleSprite::Soft;
    else if (name == "glint")
        s = ParticleSprite::Glint;
    else if (name == "puff")
        s = ParticleSprite::Puff;
    else
        throw nlohmann::json::type_error::create(302, "sprite must be soft, glint or puff", &j);
}

// Keys are written [time, value] or {"time": t, "color"/"value": v}.
void from_json(const nlohmann::json& j, ColorKey& k) {
    if (j.is_array() && j.size() == 2) {
        k.time = j[0].get<float>();
        from_json(j[1], k.color);
    } else {
        k.time = j.at("time").get<float>();
        from_json(j.at("color"), k.color);
    }
}

void from_json(const nlohmann::json& j, FloatKey& k) {
    if (j.is_array() && j.size() == 2) {
        k.time = j[0].get<float>();
        k.value = j[1].get<float>();
    } else {
        k.time = j.at("time").get<float>();
        k.value = j.at("value").get<float>();
    }
}

// Settings are listed by hand, so a new one must be added here or copies silently get its default.
// The generator also starts from its in-class value until Awake seeds it. The resolved material is
// shared, not duplicated.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      duration(other.duration),
      looping(other.looping),
      playOnAwake(other.playOnAwake),
      rateOverTime(other.rateOverTime),
      rateOverDistance(other.rateOverDistance),
      bursts(other.bursts),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startColor(other.startColor),
      sizeOverLifetimeStart(other.sizeOverLifetimeStart),
      sizeOverLifetimeEnd(other.sizeOverLifetimeEnd),
      colorOverLifetimeStart(other.colorOverLifetimeStart),
      colorOverLifetimeEnd(other.colorOverLifetimeEnd),
      colorOverLifetime(other.colorOverLifetime),
      sizeOverLifetime(other.sizeOverLifetime),
      gravityModifier(other.gravityModifier),
      drag(other.drag),
      shape(other.shape),
      shapeAngle(other.shapeAngle),
      shapeRadius(other.shapeRadius),
      shapeRadiusThickness(other.shapeRadiusThickness),
      shapeBoxSize(other.shapeBoxSize),
      maxParticles(other.maxParticles),
      worldSpace(other.worldSpace),
      inheritVelocity(other.inheritVelocity),
      renderMode(other.renderMode),
      lengthScale(other.lengthScale),
      velocityScale(other.velocityScale),
      sprite(other.sprite),
      materialDescription(other.materialDescription),
      material_(other.material_) {}  // a copy starts with no particles and not playing

void ParticleSystem::Awake() {
    // Each system draws from its own generator, seeded from the service's second
    // sequence, so effects never shift the game's random draws and a seeded run repeats.
    rng_ = Random::SubSeed();
    EnsureStorage();
}

void ParticleSystem::OnEnable() {
    AddToRenderScene(this);
    // The emitter may have moved while disabled; a stale position would spread the next births
    // from there.
    hasStepFrom_ = false;
    if (playOnAwake) {
        Clear();
        Play();
    }
}
void ParticleSystem::OnDisable() {
    RemoveFromRenderScene(this);
}

void ParticleSystem::Update() {
    Simulate(world().clock().deltaTime);
}

// Only grows; EmitOne applies a lowered maxParticles itself. Growing moves the particles, so
// references into particles() do not survive it.
void ParticleSystem::EnsureStorage() {
    size_t want = static_cast<size_t>(std::max(maxParticles, 0));
    if (particles_.capacity() < want) particles_.reserve(want);
}

void ParticleSystem::Play() {
    EnsureStorage();
    // Bursts in time order (an insertion sort: a handful of entries, and no allocation).
    for (size_t i = 1; i < bursts.size(); ++i)
        for (size_t k = i; k > 0 && bursts[k].time < bursts[k - 1].time; --k)
            std::swap(bursts[k], bursts[k - 1]);
    playing_ = emitting_ = true;
    hasStepFrom_ = false;
    cycleTime_ = 0;
    emissionDebt_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// Gives [0, 1] with both ends possible, from the low 24 bits, which a float holds exactly. The
// state must not be zero, because xorshift maps zero to itself.
float ParticleSystem::Random01() {
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::Emit(int count) {
    EnsureStorage();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Capacity keeps push_back from reallocating; maxParticles is checked too because the buffer
    // may be larger than the current setting.
    size_t limit = std::min(particles_.capacity(), static_cast<size_t>(std::max(maxParticles, 0)));
    if (particles_.size() >= limit) return;
    auto pick = [&](const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); };
    Vec3 localPos{0, 0, 0}, localDir{0, 0, 1};
    constexpr float kTwoPi = 6.2831853f;
    switch (shape) {
        case ParticleShape::Cone: {
            const float fill = std::clamp(shapeRadiusThickness, 0.0f, 1.0f);
            // The square root spreads starts evenly over the disc; a plain uniform radius would
            // crowd the centre. Fill 1 gives radius factors from 0 to 1, fill 0.5 from about 0.71
            // to 1.
            float a = Random01() * kTwoPi, r = std::sqrt(1 - fill * Random01()) * shapeRadius;
            localPos = {std::cos(a) * r, std::sin(a) * r, 0};
            // The square root keeps directions from bunching around +z. `b` is drawn apart from
            // `a`, so particles may lean inward too.
            float tilt = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f)) * std::sqrt(Random01());
            float b = Random01() * kTwoPi;
            localDir = {std::sin(tilt) * std::cos(b), std::sin(tilt) * std::sin(b), std::cos(tilt)};
            break;
        }
        case ParticleShape::Sphere: {
            // Uniform z and angle cover the sphere evenly; a uniform polar angle would crowd the
            // poles.
            float z = Random01() * 2 - 1, a = Random01() * kTwoPi;
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            localDir = {s * std::cos(a), s * std::sin(a), z};
            const float fill = std::clamp(shapeRadiusThickness, 0.0f, 1.0f);
            // Volume grows with the cube of the radius, hence the cube root. Starting along its
            // own direction, a particle flies straight outwards.
            localPos = localDir * (shapeRadius * std::cbrt(1 - fill * Random01()));
            break;
        }
        case ParticleShape::Box:
            localPos = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * shapeBoxSize;
            localDir = {0, 0, 1};
            break;
    }
    Particle p;
    if (worldSpace) {
        const Transform& t = transform();
        Vec3 origin = t.position();
        // A draw of 0 gives the current position, 1 the previous one; without this a fast emitter
        // would leave one clump per step.
        if (spreadAlongPath_) origin += (stepFrom_ - origin) * Random01();
        p.position = origin + t.rotation() * localPos;
        p.velocity =
            t.rotation() * localDir * pick(startSpeed) + emitterVelocity_ * inheritVelocity;
    } else {
        p.position = localPos;
        p.velocity = localDir * pick(startSpeed);
    }
    // CurrentSize and CurrentColor divide by the lifetime, so it must stay above zero.
    p.lifetime = std::max(pick(startLifetime), 1e-3f);
    p.size = pick(startSize);
    p.color = startColor;
    particles_.push_back(p);
}

// The order matters: the path comes first because EmitOne reads it, and live particles move before
// emission so that newborn ones are not aged in their birth step.
void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Where the emitter came from in this step, for spreading births along its path and
    // for the velocity they inherit.
    spreadAlongPath_ = false;
    emitterVelocity_ = Vec3(0, 0, 0);
    stepDistance_ = 0;
    if (worldSpace) {
        const Vec3 here = transform().position();
        if (hasStepFrom_ && dt > 0) {
            const Vec3 moved = here - stepFrom_;
            // Moving 0.5 units in 0.02 s gives an emitter velocity of 25 units per second. A
            // longer jump leaves velocity and distance at zero, so rateOverDistance adds nothing
            // for it.
            if (glm::length(moved) <= kTeleportDistance) {
                spreadAlongPath_ = true;
                emitterVelocity_ = moved / dt;
                stepDistance_ = glm::length(moved);
            } else {
                stepFrom_ = here;
            }
        } else {
            stepFrom_ = here;
        }
        hasStepFrom_ = true;
    }
    // Age and move the live ones; the dead are swapped out (order does not matter).
    Vec3 gravity{0, -9.81f * gravityModifier, 0};
    // Local velocities are in the emitter's frame, so world down has to be turned into that frame.
    if (!worldSpace) gravity = glm::inverse(transform().rotation()) * gravity;
    // Clamped so a long step stops a particle instead of reversing it: drag 2 keeps 0.8 at dt 0.1
    // and 0 at dt 0.6.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            // No ++i: slot i now holds the former last particle, which has not been aged yet.
            continue;
        }
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_) {
        float cycle = std::max(duration, 1e-3f);
        float end = cycleTime_ + dt;
        // Bursts due in this step, across a cycle boundary when looping.
        while (true) {
            // With duration 1, cycleTime_ 0.9 and dt 0.25, end is 1.15: this pass covers 0.9 to
            // 1.0, and a looping system covers 0 to 0.15 in a second pass.
            float stepEnd = std::min(end, cycle);
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= stepEnd) {
                Emit(bursts[nextBurst_].count);
                ++nextBurst_;
            }
            emissionDebt_ += rateOverTime * (stepEnd - cycleTime_);
            if (dt > 0)
                emissionDebt_ += rateOverDistance * stepDistance_ * (stepEnd - cycleTime_) / dt;
            // Whole particles are emitted and the fraction carries over: at 10 per second and
            // 0.016 s steps the debt grows by 0.16, so the seventh step reaches 1.12, emits one
            // and keeps 0.12. The debt is paid even when storage is full, so no backlog builds up.
            int n = static_cast<int>(emissionDebt_);
            if (n > 0) {
                emissionDebt_ -= static_cast<float>(n);
                Emit(n);
            }
            if (end < cycle) {
                cycleTime_ = end;
                break;
            }
            if (!looping) {
                emitting_ = false;
                cycleTime_ = cycle;
                break;
            }
            end -= cycle;
            cycleTime_ = 0;
            nextBurst_ = 0;
            // Landing exactly on the boundary leaves the new cycle's bursts at time 0 to the next
            // step.
            if (end <= 0) break;
        }
    }
    if (worldSpace) stepFrom_ = transform().position();
    // A direct Emit between steps then places particles at the emitter, with no leftover path or
    // inherited velocity.
    spreadAlongPath_ = false;
    emitterVelocity_ = Vec3(0, 0, 0);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

namespace {

// The value of keyed curve at `t` (keys in time order; flat before the first and after
// the last).
template <typename Key, typename Value, typename Get, typename Mix>
Value Evaluate(const std::vector<Key>& keys, float t, Get get, Mix mix) {
    // `keys` must not be empty; both callers check first.
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        // For keys (0, 0), (0.25, 1), (1, 0) at t 0.5 this is the last pair: f = 0.25 / 0.75, so
        // the value is about 0.67.
        const float span = keys[i].time - keys[i - 1].time;
        const float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
        return mix(get(keys[i - 1]), get(keys[i]), f);
    }
    return get(keys.back());
}

}  // namespace

float ParticleSystem::CurrentSize(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    if (!sizeOverLifetime.empty())
        return p.size * Evaluate<FloatKey, float>(
                            sizeOverLifetime, t, [](const FloatKey& k) { return k.value; },
                            [](float a, float b, float f) { return a + (b - a) * f; });
    return p.size * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Follows the whole life, for the start -> end pair only; the keyed curve gets its own
    // fraction between two keys.
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    if (!colorOverLifetime.empty()) {
        const Color over = Evaluate<ColorKey, Color>(
            colorOverLifetime, t, [](const ColorKey& k) { return k.color; },
            [](const Color& a, const Color& b, float f) {
                return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                             a.a + (b.a - a.a) * f};
            });
        return {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
    }
    Color over{mix(colorOverLifetimeStart.r, colorOverLifetimeEnd.r),
               mix(colorOverLifetimeStart.g, colorOverLifetimeEnd.g),
               mix(colorOverLifetimeStart.b, colorOverLifetimeEnd.b),
               mix(colorOverLifetimeStart.a, colorOverLifetimeEnd.a)};
    return {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
}

// The transform's scale is left out, so it does not enter particle positions.
Mat4 ParticleSystem::simulationToWorld() const {
    if (worldSpace) return Mat4(1.0f);
    const Transform& t = transform();
    return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

// Resolved on first use and then kept, so later changes to materialDescription or
// RenderAssets::Clear do not reach it. Gives nullptr while no RenderAssets are installed and tries
// again on the next call.
Material* ParticleSystem::sharedMaterial() const {
    if (!material_)
        if (RenderAssets* assets = RenderAssets::Current())
            material_ = assets->MaterialFor(materialDescription);
    return material_.get();
}

}  // namespace engine
