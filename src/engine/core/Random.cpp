#include "engine/core/Random.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Service.h"

namespace engine {

RandomService::RandomService() {
    std::random_device device;
    Seed((static_cast<uint64_t>(device()) << 32) ^ device());
}

uint32_t RandomService::SubSeed() {
    return static_cast<uint32_t>(seeds_() >> 32) | 1u;
}

int RandomService::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(engine_);
}

float RandomService::Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> dist(min, max);
    return dist(engine_);
}

float RandomService::Value() {
    return Range(0.0f, 1.0f);
}

namespace {
// Randomness without an installed service is a fault of whoever set the run up (the app
// always installs one): it is reported and the low end of the range is returned, so the
// caller's state stays untouched and the run stays repeatable.
RandomService* Installed(const char* call) {
    RandomService* r = Service<RandomService>::Get();
    if (!r) Debug::LogError(std::string("Random.") + call + ": no RandomService is installed");
    return r;
}
}  // namespace

}  // namespace engine

namespace Random {
int Range(int minInclusive, int maxExclusive) {
    engine::RandomService* r = engine::Installed("Range");
    return r ? r->Range(minInclusive, maxExclusive) : minInclusive;
}
float Range(float min, float max) {
    engine::RandomService* r = engine::Installed("Range");
    return r ? r->Range(min, max) : min;
}
float Value() {
    engine::RandomService* r = engine::Installed("Value");
    return r ? r->Value() : 0.0f;
}
uint32_t SubSeed() {
    engine::RandomService* r = engine::Installed("SubSeed");
    return r ? r->SubSeed() : 1u;
}
}  // namespace Random
