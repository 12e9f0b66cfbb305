#include "engine/core/Random.h"

#include "engine/core/Service.h"

namespace engine {

RandomService::RandomService() {
    std::random_device device;
    engine_.seed((static_cast<uint64_t>(device()) << 32) ^ device());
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

float RandomService::Value() { return Range(0.0f, 1.0f); }

RandomService& DefaultRandom() {
    static RandomService random;
    return random;
}

static RandomService& Current() {
    RandomService* r = Service<RandomService>::Get();
    return r ? *r : DefaultRandom();
}

}  // namespace engine

namespace Random {
int Range(int minInclusive, int maxExclusive) { return engine::Current().Range(minInclusive, maxExclusive); }
float Range(float min, float max) { return engine::Current().Range(min, max); }
float Value() { return engine::Current().Value(); }
}  // namespace Random
