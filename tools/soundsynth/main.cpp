// soundsynth: makes the game's sound clips from their descriptions.
//   soundsynth <sounds.json> <output folder> [name ...]
// Writes <output folder>/<name>.wav for every sound (or only the ones named).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SoundRecipe.h"
#include "Synthesizer.h"
#include "WavWriter.h"

// The exit status is 2 for a wrong command line, 1 when the description, the output folder or at
// least one sound failed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: soundsynth <sounds.json> <output folder> [name ...]\n";
        return 2;
    }
    const std::string descriptionPath = argv[1];
    const std::filesystem::path outputDir = argv[2];
    // Names after the folder form a filter. With just two arguments this range is empty, and an
    // empty set lets every sound through; repeated names collapse into one.
    std::set<std::string> only(argv + 3, argv + argc);

    std::ifstream file(descriptionPath);
    if (!file) {
        std::cerr << "soundsynth: cannot open " << descriptionPath << "\n";
        return 1;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception& e) {
        std::cerr << "soundsynth: " << descriptionPath << ": " << e.what() << "\n";
        return 1;
    }
    soundsynth::Recipes recipes;
    std::string error;
    if (!soundsynth::ParseRecipes(json, recipes, error)) {
        std::cerr << "soundsynth: " << descriptionPath << ": " << error << "\n";
        return 1;
    }
    std::error_code ec;
    // The error code form reports failure here instead of throwing, and a folder that already
    // exists is not an error.
    std::filesystem::create_directories(outputDir, ec);
    if (ec) {
        std::cerr << "soundsynth: cannot create " << outputDir << ": " << ec.message() << "\n";
        return 1;
    }
    // Rendering and WriteMono16 below must be given the same rate, or the clip would play at
    // another speed.
    const soundsynth::Synthesizer synth(recipes.sampleRate);
    int failures = 0;
    for (const auto& sound : recipes.sounds) {
        if (!only.empty() && !only.count(sound.name)) continue;
        std::vector<float> samples;
        // A sound that fails is counted and skipped so the others are still made; the count only
        // decides the exit status.
        if (!synth.Render(sound, samples, error)) {
            std::cerr << "soundsynth: " << sound.name << ": " << error << "\n";
            ++failures;
            continue;
        }
        const auto path = (outputDir / (sound.name + ".wav")).string();
        if (!soundsynth::WavWriter::WriteMono16(path, samples, recipes.sampleRate)) {
            std::cerr << "soundsynth: cannot write " << path << "\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
