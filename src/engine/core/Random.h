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
    void Seed(uint64_t seed) {
        engine_.seed(seed);
        seeds_.seed(seed ^ 0x5DEECE66DULL);
    }

    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    float Range(float min, float max);
    // Float in [0, 1].
    float Value();
    // A seed for a generator of its own (a particle system's), drawn from a second
    // sequence: how many such seeds are taken never shifts the draws above, and a seeded
    // run still repeats.
    uint32_t SubSeed();

private:
    std::mt19937_64 engine_;
    std::mt19937_64 seeds_;
};

}  // namespace engine

// The facade game code draws through: the RandomService installed with
// engine::Service (the app owns one). Without one each call logs an error and gives the
// low end of its range (0 for Value).
namespace Random {
int Range(int minInclusive, int maxExclusive);
float Range(float min, float max);
float Value();
// RandomService::SubSeed of the installed service (1 without one, with the error).
uint32_t SubSeed();
}  // namespace Random
