#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soundsynth {

// A value that moves over a voice's gate: one point is a constant, several points are
// spread evenly from start to end, interpolated exponentially (pitch and cutoff
// glide as the ear hears them) or linearly.
struct Curve {
    std::vector<float> points{0.0f};
    bool exponential = true;
    float At(float t01) const;
};

// Low-frequency oscillation. For looping sounds the rate is rounded to whole cycles
// per loop so the loop point never jumps.
struct Lfo {
    float rate = 0;   // Hz
    float depth = 0;  // semitones (vibrato), 0..1 (tremolo), octaves (filter)
};

// Attack (linear, s), then an exponential fall towards `sustain` with time constant
// `decay` (s; 0 holds full level), until the gate closes; then a linear release (s).
struct Envelope {
    float attack = 0.002f;
    float decay = 0;
    float sustain = 1;
    float release = 0.01f;
    float At(float t, float gate) const;
};

struct Filter {
    enum class Type { None, LowPass, HighPass, BandPass } type = Type::None;
    Curve cutoff;  // Hz
    float q = 0.707f;
    Lfo lfo;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One oscillator (or noise source) with its envelope, filter and modulation.
struct Voice {
    Wave wave = Wave::Sine;
    bool relative = false;  // `ratio` of the note's pitch instead of `freq` in Hz
    Curve freq;
    float at = 0;       // start, s (one-shot voices) or offset after the note (instruments)
    float length = -1;  // gate, s; -1: the note's length (instruments) or to the end
    float gain = 1;
    float duty = 0.5f;  // square waves
    Envelope env;
    Filter filter;
    Lfo vibrato;
    Lfo tremolo;
};

struct Echo {
    float delay = 0;  // s; 0 is no echo
    float feedback = 0.3f;
    float mix = 0.3f;
};

// A line of music: an instrument (voices played per note) and either notes with
// lengths ("C5:2 E5 G5+B5:4 -:2", lengths in steps) or a hit pattern ("x-o-").
// "(...)*N" repeats a group.
struct Track {
    std::string name;
    std::vector<Voice> instrument;
    std::string notes;
    std::string pattern;
    float step = 0.25f;  // beats per step
    float gain = 1;
    Echo echo;
};

struct Music {
    float bpm = 120;
    int beatsPerBar = 4;
    int bars = 4;
    std::vector<Track> tracks;
    float SecondsPerBeat() const { return 60.0f / bpm; }
};

struct Sound {
    std::string name;
    float duration = 0;  // s (from the music when absent)
    bool loop = false;
    // Loops: 0 folds everything that rings past the end back onto the start (music);
    // above 0, the end is crossfaded into the start over that many seconds (noise beds).
    float crossfade = 0;
    float peak = 0.89f;     // normalised peak, below full scale
    float fadeOut = 0.01f;  // one-shots end on silence
    std::vector<Voice> voices;
    std::optional<Music> music;
    Echo echo;
};

struct Recipes {
    int sampleRate = 44100;
    std::vector<Sound> sounds;
};

// Reads the description; on an error returns false and says what and where.
bool ParseRecipes(const nlohmann::json& json, Recipes& out, std::string& error);

}  // namespace soundsynth
