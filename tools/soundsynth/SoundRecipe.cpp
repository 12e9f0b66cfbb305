/*
 * Turns a JSON description into the Recipes structure, and evaluates the curves and envelopes
 * stored in it. ParseRecipes is the entry point: it walks the sounds while the helpers descend
 * into voices, filters, echoes and music, passing along a `where` path that grows on the way down
 * so that an error names the offending value. Fail throws, and ParseRecipes turns the exception
 * into a false result with a message. Keys left out mostly keep the struct defaults or take a
 * fallback given at the call. Curve::At and Envelope::At stand apart from parsing and depend only
 * on their own fields and the time passed in.
 */
#include "SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace soundsynth {

// Needs at least one point; ParseCurve rejects empty lists. For {100, 200, 400} at 0.25, x is 0.5,
// so the segment runs from 100 to 200 with f = 0.5, and the exponential form gives 100 * 2^0.5,
// about 141.
float Curve::At(float t01) const {
    if (points.size() == 1) return points[0];
    const float x = std::clamp(t01, 0.0f, 1.0f) * static_cast<float>(points.size() - 1);
    // At t01 = 1, x equals the last index, so i is held one below it and f becomes 1. Without the
    // limit, points[i + 1] would read past the end.
    const size_t i = std::min(static_cast<size_t>(x), points.size() - 2);
    const float f = x - static_cast<float>(i);
    const float a = points[i], b = points[i + 1];
    // The ratio b / a needs both ends above zero, so a segment that touches zero or goes below it
    // is interpolated linearly even in an exponential curve.
    if (exponential && a > 0 && b > 0) return a * std::pow(b / a, f);
    return a + (b - a) * f;
}

// Level at t seconds after the voice starts, for a gate that closes at `gate`. With attack 0.01,
// decay 0.1 and sustain 0.5, the level at t = 0.11 is 0.5 + 0.5 * e^-1, about 0.68.
float Envelope::At(float t, float gate) const {
    auto held = [this](float time) {
        if (time < attack) return attack > 0 ? time / attack : 1.0f;
        // Without a decay the level stays at 1 and sustain has no effect.
        if (decay <= 0) return 1.0f;
        return sustain + (1.0f - sustain) * std::exp(-(time - attack) / decay);
    };
    if (t < 0) return 0;
    if (t < gate) return held(t);
    if (release <= 0) return 0;
    // The release falls from the level reached when the gate closed, not from 1, so a gate shorter
    // than the attack does not make the level jump.
    const float r = 1.0f - (t - gate) / release;
    return r > 0 ? held(gate) * r : 0.0f;
}

namespace {

// Errors carry the path to the offending value.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ParseError(where + ": " + what);
}

float Number(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number");
    return j.get<float>();
}

// Only a missing key gives the fallback. A key that is present but holds null or a string is an
// error, reported under that key's path.
float NumberOr(const nlohmann::json& obj, const char* key, float fallback,
               const std::string& where) {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : Number(*it, where + "." + key);
}

Curve ParseCurve(const nlohmann::json& j, const std::string& where) {
    Curve c;
    if (j.is_number()) {
        c.points = {j.get<float>()};
    } else if (j.is_array() && !j.empty()) {
        c.points.clear();
        for (size_t i = 0; i < j.size(); ++i)
            c.points.push_back(Number(j[i], where + "[" + std::to_string(i) + "]"));
    } else if (j.is_object()) {
        // A missing `points` becomes null here, which matches no branch of the nested call and
        // fails with the .points path.
        c = ParseCurve(j.value("points", nlohmann::json()), where + ".points");
        // Any word other than "linear" selects exponential, as does leaving `curve` out.
        c.exponential = j.value("curve", "exp") != "linear";
    } else {
        Fail(where, "expected a number, a list of numbers or {points, curve}");
    }
    return c;
}

Lfo ParseLfo(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected {rate, depth}");
    return Lfo{NumberOr(j, "rate", 0, where), NumberOr(j, "depth", 0, where)};
}

Envelope ParseEnvelope(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected {attack, decay, sustain, release}");
    Envelope e;
    e.attack = NumberOr(j, "attack", e.attack, where);
    e.decay = NumberOr(j, "decay", e.decay, where);
    e.sustain = NumberOr(j, "sustain", e.sustain, where);
    e.release = NumberOr(j, "release", e.release, where);
    return e;
}

Filter ParseFilter(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected {type, cutoff, q}");
    Filter f;
    // The type has no default: when it is missing, the empty string falls through to Fail.
    const std::string type = j.value("type", "");
    if (type == "lowpass")
        f.type = Filter::Type::LowPass;
    else if (type == "highpass")
        f.type = Filter::Type::HighPass;
    else if (type == "bandpass")
        f.type = Filter::Type::BandPass;
    else
        Fail(where + ".type", "expected lowpass, highpass or bandpass");
    // This must come before the lookup, because operator[] on a const json is undefined for an
    // absent key.
    if (!j.contains("cutoff")) Fail(where, "missing cutoff");
    f.cutoff = ParseCurve(j["cutoff"], where + ".cutoff");
    f.q = NumberOr(j, "q", f.q, where);
    if (j.contains("lfo")) f.lfo = ParseLfo(j["lfo"], where + ".lfo");
    return f;
}

Voice ParseVoice(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected a voice object");
    Voice v;
    const std::string wave = j.value("wave", "sine");
    if (wave == "sine")
        v.wave = Wave::Sine;
    else if (wave == "square")
        v.wave = Wave::Square;
    else if (wave == "saw")
        v.wave = Wave::Saw;
    else if (wave == "triangle")
        v.wave = Wave::Triangle;
    else if (wave == "noise")
        v.wave = Wave::Noise;
    else
        Fail(where + ".wave", "unknown wave '" + wave + "'");
    // `ratio` wins when both keys are given. With neither, a pitched wave follows the note at
    // ratio 1, while noise needs no frequency and keeps the default curve.
    if (j.contains("ratio")) {
        v.relative = true;
        v.freq = ParseCurve(j["ratio"], where + ".ratio");
    } else if (j.contains("freq")) {
        v.freq = ParseCurve(j["freq"], where + ".freq");
    } else if (v.wave != Wave::Noise) {
        v.relative = true;
        v.freq.points = {1.0f};
    }
    v.at = NumberOr(j, "at", 0, where);
    // A length that is not positive makes the synthesizer choose the gate: the note's length in a
    // track, or the time left in the sound for a plain voice.
    v.length = NumberOr(j, "length", -1, where);
    v.gain = NumberOr(j, "gain", 1, where);
    v.duty = NumberOr(j, "duty", 0.5f, where);
    if (j.contains("env")) v.env = ParseEnvelope(j["env"], where + ".env");
    if (j.contains("filter")) v.filter = ParseFilter(j["filter"], where + ".filter");
    if (j.contains("vibrato")) v.vibrato = ParseLfo(j["vibrato"], where + ".vibrato");
    if (j.contains("tremolo")) v.tremolo = ParseLfo(j["tremolo"], where + ".tremolo");
    return v;
}

std::vector<Voice> ParseVoices(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array()) Fail(where, "expected a list of voices");
    std::vector<Voice> out;
    for (size_t i = 0; i < j.size(); ++i)
        out.push_back(ParseVoice(j[i], where + "[" + std::to_string(i) + "]"));
    return out;
}

Echo ParseEcho(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected {delay, feedback, mix}");
    Echo e;
    e.delay = NumberOr(j, "delay", 0, where);
    e.feedback = NumberOr(j, "feedback", e.feedback, where);
    e.mix = NumberOr(j, "mix", e.mix, where);
    // Each repeat is the one before it times the feedback, so at 1 or above the echo would never
    // die away.
    if (e.feedback < 0 || e.feedback >= 1) Fail(where + ".feedback", "must be in [0, 1)");
    return e;
}

Music ParseMusic(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected a music object");
    Music m;
    m.bpm = NumberOr(j, "bpm", m.bpm, where);
    // Fractions are cut off before the check below, so 0.5 bars becomes 0 and is rejected.
    m.beatsPerBar = static_cast<int>(NumberOr(j, "beatsPerBar", 4, where));
    m.bars = static_cast<int>(NumberOr(j, "bars", 4, where));
    if (m.bpm <= 0 || m.beatsPerBar <= 0 || m.bars <= 0)
        Fail(where, "bpm, beatsPerBar and bars must be positive");
    const auto& tracks = j.value("tracks", nlohmann::json::array());
    for (size_t i = 0; i < tracks.size(); ++i) {
        const std::string tw = where + ".tracks[" + std::to_string(i) + "]";
        const auto& t = tracks[i];
        Track track;
        track.name = t.value("name", "track" + std::to_string(i));
        track.instrument = ParseVoices(t.value("instrument", nlohmann::json()), tw + ".instrument");
        track.notes = t.value("notes", "");
        track.pattern = t.value("pattern", "");
        // Equal emptiness means both or neither were given; a track takes exactly one of the two.
        if (track.notes.empty() == track.pattern.empty())
            Fail(tw, "needs either notes or a pattern");
        track.step = NumberOr(t, "step", track.step, tw);
        track.gain = NumberOr(t, "gain", 1, tw);
        if (t.contains("echo")) track.echo = ParseEcho(t["echo"], tw + ".echo");
        m.tracks.push_back(std::move(track));
    }
    return m;
}

}  // namespace

// Sounds are appended to `out` as they pass, so after a failure it may still hold the ones read
// before the error.
bool ParseRecipes(const nlohmann::json& json, Recipes& out, std::string& error) {
    try {
        if (!json.is_object()) Fail("description", "expected an object");
        out.sampleRate = static_cast<int>(NumberOr(json, "sampleRate", 44100, "description"));
        const auto& sounds = json.value("sounds", nlohmann::json::array());
        if (!sounds.is_array() || sounds.empty()) Fail("sounds", "expected a non-empty list");
        for (size_t i = 0; i < sounds.size(); ++i) {
            const auto& s = sounds[i];
            Sound sound;
            sound.name = s.value("name", "");
            const std::string where = "sounds[" + std::to_string(i) + "] (" + sound.name + ")";
            if (sound.name.empty()) Fail(where, "missing name");
            // The list holds only the sounds before this one, so the error is reported at the
            // second use of a name.
            for (const Sound& other : out.sounds)
                if (other.name == sound.name) Fail(where, "name used twice");
            sound.loop = s.value("loop", false);
            sound.crossfade = NumberOr(s, "crossfade", 0, where);
            sound.peak = NumberOr(s, "peak", sound.peak, where);
            sound.fadeOut = NumberOr(s, "fadeOut", sound.fadeOut, where);
            if (sound.peak <= 0 || sound.peak >= 1) Fail(where + ".peak", "must be in (0, 1)");
            if (s.contains("voices")) sound.voices = ParseVoices(s["voices"], where + ".voices");
            if (s.contains("music")) sound.music = ParseMusic(s["music"], where + ".music");
            if (s.contains("echo")) sound.echo = ParseEcho(s["echo"], where + ".echo");
            if (s.contains("duration")) {
                sound.duration = Number(s["duration"], where + ".duration");
            } else if (sound.music) {
                // 4 bars of 4 beats at 120 bpm give 16 * 0.5 = 8 seconds. An explicit duration
                // takes precedence over this.
                sound.duration = static_cast<float>(sound.music->bars * sound.music->beatsPerBar) *
                                 sound.music->SecondsPerBeat();
            }
            if (sound.duration <= 0) Fail(where, "needs a positive duration (or music)");
            if (sound.voices.empty() && !sound.music) Fail(where, "has neither voices nor music");
            out.sounds.push_back(std::move(sound));
        }
        return true;
    } catch (const ParseError& e) {
        error = e.what();
        // The library throws its own exceptions when value() meets the wrong type, such as a
        // number for `name` or a sound that is not an object. These messages lack the `where`
        // path.
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace soundsynth
