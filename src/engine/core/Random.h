#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one source of randomness. Unseeded (from the OS) unless a seed is given, so
// that `--seed N` makes a whole run repeatable.
class RandomService {
public:
    RandomService();
    explicit RandomService(uint64_t seed) { Seed(seed); }
    void Seed(uint64_t seed) { engine_.seed(seed); }

    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    float Range(float min, float max);
    // Float in [0, 1].
    float Value();

private:
    std::mt19937_64 engine_;
};

// The process-wide fallback used when no engine installed one.
RandomService& DefaultRandom();

}  // namespace engine

// The facade game code draws through.
namespace Random {
int Range(int minInclusive, int maxExclusive);
float Range(float min, float max);
float Value();
}  // namespace Random
