#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/AssetDescription.h"
#include "engine/render/Material.h"

namespace engine {

// A value drawn uniformly from [min, max]; content writes a number or [min, max].
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float a, float b) : min(a), max(b) {}
};
void from_json(const nlohmann::json& j, FloatRange& r);

// A number of particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
};
void from_json(const nlohmann::json& j, ParticleBurst& b);

enum class ParticleShape { Cone, Sphere, Box };
void from_json(const nlohmann::json& j, ParticleShape& s);

// How a particle's quad is laid out: facing the camera, or stretched along its motion
// on screen (streaks).
enum class ParticleRenderMode { Billboard, Stretched };
void from_json(const nlohmann::json& j, ParticleRenderMode& m);

// What is drawn on an untextured quad: a soft round dot, a four-pointed glint, or a
// puff: a soft dot lit from above, its lower side shaded, so white on white still reads.
enum class ParticleSprite { Soft, Glint, Puff };
void from_json(const nlohmann::json& j, ParticleSprite& s);

// A key of a colour gradient over a particle's life (time 0 = birth, 1 = death).
struct ColorKey {
    float time = 0;
    Color color{1, 1, 1, 1};
};
void from_json(const nlohmann::json& j, ColorKey& k);

// A key of a curve over a particle's life.
struct FloatKey {
    float time = 0;
    float value = 1;
};
void from_json(const nlohmann::json& j, FloatKey& k);

// One live particle.
struct Particle {
    Vec3 position{0, 0, 0};  // world space (or local, when not simulating in world space)
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color{};
};

// CPU particles: emission over time and in bursts from a cone, sphere or box, with
// gravity, size and colour over life, drawn as camera-facing quads. Storage for
// `maxParticles` is made once, so emitting never allocates; when full, new particles
// are skipped.
class ParticleSystem : public Component {
public:
    // Emission cycle.
    float duration = 1;   // seconds per cycle
    bool looping = true;  // start another cycle when one ends
    bool playOnAwake = true;
    float rateOverTime = 10;  // particles per second
    // Particles per unit the emitter moves (world space): a spray that thins out as its
    // emitter slows and stops when it stands.
    float rateOverDistance = 0;
    std::vector<ParticleBurst> bursts;
    // Each particle at birth.
    FloatRange startLifetime{1};
    FloatRange startSpeed{2};
    FloatRange startSize{0.3f};
    Color startColor{};
    // Over its life (multipliers, start -> end).
    float sizeOverLifetimeStart = 1, sizeOverLifetimeEnd = 1;
    Color colorOverLifetimeStart{1, 1, 1, 1};
    Color colorOverLifetimeEnd{1, 1, 1, 1};
    // Keyed curves, used instead of the start -> end pairs above when given (a puff
    // that fades in and then out needs a middle key).
    std::vector<ColorKey> colorOverLifetime;
    std::vector<FloatKey> sizeOverLifetime;
    float gravityModifier = 0;  // x 9.81 downwards
    float drag = 0;             // fraction of speed lost per second
    // Where particles start and which way they fly (local +z for cone and box).
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;  // cone half angle, degrees
    float shapeRadius = 0.2f;
    // Cone and sphere: 1 fills the shape, 0 emits from its rim only (a ring of streaks).
    float shapeRadiusThickness = 1;
    Vec3 shapeBoxSize{1, 1, 1};
    int maxParticles = 200;
    bool worldSpace = true;  // particles stay where they were born when the emitter moves
    // World space only: the share of the emitter's own velocity a particle is born with,
    // so a spray thrown from a fast body keeps up with it for a moment.
    float inheritVelocity = 0;
    // Drawing: stretched quads are `lengthScale` sizes long plus `velocityScale` x speed.
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 1;
    float velocityScale = 0;
    ParticleSprite sprite = ParticleSprite::Soft;
    // How particles are drawn (RenderAssets material description). Untextured
    // particles are soft round dots.
    AssetDescription materialDescription =
        AssetDescription::Parse(R"({"mode": "transparent", "shader": "unlit"})");

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);

    void Awake() override;
    // Switched on (also when taken from a pool), a system that plays on awake starts a
    // fresh cycle with no particles left from its last use.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Starts (or restarts) the cycle; live particles stay.
    void Play();
    // Stops emitting; live particles finish their life unless `clear`.
    void Stop(bool clear = false);
    // Removes every live particle.
    void Clear();
    // Emits `count` particles now (as many as fit).
    void Emit(int count);
    // Playing: started and not stopped, and (without looping) its cycle or its
    // particles not yet over.
    bool IsPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Playing or still has live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    // Advances the system by `dt` seconds (Update calls it with the frame's scaled time).
    // In world space, particles born in the step are spread along the path the emitter
    // moved (not for a jump of more than `kTeleportDistance`: that was a move, not a path).
    void Simulate(float dt);
    static constexpr float kTeleportDistance = 3.0f;

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    size_t capacity() const { return particles_.capacity(); }
    // Size and colour of a particle now, after its over-life curves.
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    // Where particle positions are relative to (identity in world space).
    Mat4 simulationToWorld() const;
    Material* sharedMaterial() const;

private:
    void EnsureStorage();
    void EmitOne();
    float Random01();

    // The emitter's path in the current step (world space).
    Vec3 stepFrom_{0, 0, 0}, emitterVelocity_{0, 0, 0};
    float stepDistance_ = 0;
    bool hasStepFrom_ = false;
    bool spreadAlongPath_ = false;

    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    float emissionDebt_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    uint32_t rng_ = 0x9E3779B9u;
    mutable std::shared_ptr<Material> material_;
};

}  // namespace engine
