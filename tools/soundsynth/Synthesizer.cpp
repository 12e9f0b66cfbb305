/*
 * Renders a parsed sound to samples by adding voices into one growing buffer and then shaping that
 * buffer to its final length. Render plays the free-standing voices first and then the music,
 * where RenderTrack turns text into timed events and calls RenderVoice for each pitch and
 * instrument voice. Echo is applied to a track on its own before it joins the mix, and again to
 * the whole sound. The last steps run in a fixed order: cut, fold or crossfade to length, centre
 * loops on zero, then scale to the peak. Context carries the loop length and default end time to
 * the voices.
 */
#include "Synthesizer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace soundsynth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// FNV-1a with the salt mixed into the starting value, so one name can give different seeds. Zero
// is replaced by 1 because xorshift would stay at zero forever.
uint32_t Hash(const std::string& text, uint32_t salt) {
    uint32_t h = 2166136261u ^ salt;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h ? h : 1;
}

// xorshift32: cheap, seeded, the same on every machine.
struct Noise {
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing the 32-bit state by 2^31 gives 0 to 2, and subtracting 1 centres the noise on
        // zero.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Band-limited step correction, so saws and squares do not alias into hiss.
double PolyBlep(double t, double dt) {
    // t is the phase in 0..1 and dt the phase step per sample. Only the sample on either side of
    // the wrap is corrected: the result climbs from -1 to 0 just after it and from 0 to 1 just
    // before it. With dt = 0 neither branch is taken, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A biquad in the usual cookbook forms, recomputed as the cutoff moves.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. Set leaves them alone, so the cutoff can move in the middle
    // of a note without restarting the filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(Filter::Type type, double cutoff, double q, double rate) {
        // Keeps the cutoff between 20 Hz and just under half the sample rate, which is 19845 Hz at
        // 44100. A glide or LFO may ask for more, and near the Nyquist frequency the forms below
        // degenerate.
        cutoff = std::clamp(cutoff, 20.0, rate * 0.45);
        const double w = kTwoPi * cutoff / rate;
        const double cs = std::cos(w), alpha = std::sin(w) / (2.0 * std::max(q, 0.1));
        double n0, n1, n2;
        switch (type) {
            case Filter::Type::LowPass:
                n0 = (1 - cs) / 2, n1 = 1 - cs, n2 = (1 - cs) / 2;
                break;
            case Filter::Type::HighPass:
                n0 = (1 + cs) / 2, n1 = -(1 + cs), n2 = (1 + cs) / 2;
                break;
            case Filter::Type::BandPass:
                n0 = alpha, n1 = 0, n2 = -alpha;
                break;
            default:
                n0 = 1, n1 = 0, n2 = 0;
                break;
        }
        const double a0 = 1 + alpha;
        // Dividing everything by a0 here saves Process a division on each sample.
        b0 = n0 / a0, b1 = n1 / a0, b2 = n2 / a0, a1 = -2 * cs / a0, a2 = (1 - alpha) / a0;
    }
    double Process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// "(a b)*3 c" -> "a b a b a b c", nested groups allowed.
std::string Expand(const std::string& text, size_t& pos, int depth) {
    // The text itself is depth 0, so eight levels of groups are accepted and a ninth is an error.
    if (depth > 8) throw std::runtime_error("groups nested too deeply");
    std::string out;
    while (pos < text.size()) {
        const char c = text[pos];
        // The bracket is left unread. The caller checks for it and steps over it, and at the top
        // level ExpandAll takes it as a sign that no group was open.
        if (c == ')') return out;
        if (c != '(') {
            out += c;
            ++pos;
            continue;
        }
        ++pos;
        const std::string inner = Expand(text, pos, depth + 1);
        if (pos >= text.size() || text[pos] != ')') throw std::runtime_error("unclosed '('");
        ++pos;
        int count = 1;
        if (pos < text.size() && text[pos] == '*') {
            ++pos;
            size_t digits = 0;
            count = 0;
            while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
                count = count * 10 + (text[pos++] - '0'), ++digits;
            if (digits == 0) throw std::runtime_error("'*' needs a count");
        }
        // The spaces keep copies apart: "(C5)*2" must become two notes, not "C5C5". A count of 0
        // drops the group.
        for (int i = 0; i < count; ++i) out += " " + inner + " ";
    }
    return out;
}

std::string ExpandAll(const std::string& text) {
    size_t pos = 0;
    std::string out = Expand(text, pos, 0);
    if (pos < text.size()) throw std::runtime_error("unmatched ')'");
    return out;
}

// "C5", "F#4", "Bb3" -> Hz.
float PitchToHz(const std::string& name) {
    // Semitones above C, indexed from A. Octave numbers change at C, which is why A and B have the
    // highest values.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) throw std::runtime_error("bad pitch '" + name + "'");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw std::runtime_error("bad pitch '" + name + "'");
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    // Only the second character can be an accidental, so in "Bb3" the first letter is the note and
    // the `b` lowers it.
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    if (i >= name.size()) throw std::runtime_error("pitch without octave '" + name + "'");
    size_t used = 0;
    const int octave = std::stoi(name.substr(i), &used);
    // stoi stops at the first character it cannot use, so trailing text as in "C5x" is caught by
    // comparing lengths.
    if (i + used != name.size()) throw std::runtime_error("bad pitch '" + name + "'");
    // A4 gives 12 * 5 + 9 = 69 and so exactly 440 Hz; C5 gives 72, three semitones higher, about
    // 523 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

}  // namespace

struct Synthesizer::Context {
    double loopSeconds = 0;  // > 0: LFOs are snapped to whole cycles of this
    double defaultEnd = 0;   // where a voice without length stops (s)
};

// Adds one voice to what the buffer already holds, growing it as needed, so voices can overlap in
// any order. `start` and `gate` are in seconds, and noteFreq matters only to relative voices.
void Synthesizer::RenderVoice(std::vector<float>& buffer, const Voice& voice, double start,
                              float gate, float noteFreq, float velocity, uint32_t seed,
                              const Context& context) const {
    if (gate <= 0) return;
    const double rate = sampleRate_;
    auto snap = [&](float hz) {
        if (context.loopSeconds <= 0 || hz <= 0) return static_cast<double>(hz);
        // With a 4 second loop, 0.3 Hz makes 1.2 cycles, which rounds to 1 and gives 0.25 Hz. At
        // least one cycle is kept so that a slow LFO does not round down to a standstill.
        const double cycles = std::max(1.0, std::round(hz * context.loopSeconds));
        return cycles / context.loopSeconds;
    };
    const double vibratoRate = snap(voice.vibrato.rate);
    const double tremoloRate = snap(voice.tremolo.rate);
    const double filterLfoRate = snap(voice.filter.lfo.rate);

    const size_t first = static_cast<size_t>(std::llround(start * rate));
    // The release rings after the gate closes, so it is added to the rendered length.
    const size_t count = static_cast<size_t>(std::ceil((gate + voice.env.release) * rate));
    if (buffer.size() < first + count) buffer.resize(first + count, 0.0f);

    Noise noise{seed};
    Biquad filter;
    double phase = 0;
    for (size_t n = 0; n < count; ++n) {
        const float t = static_cast<float>(n / rate);
        const double absolute = static_cast<double>(first + n) / rate;  // LFOs run on song time
        // u passes 1 during the release, where Curve::At clamps it and holds the last point.
        const float u = t / gate;
        double f = voice.relative ? noteFreq * voice.freq.At(u) : voice.freq.At(u);
        if (voice.vibrato.depth != 0)
            f *= std::pow(2.0,
                          voice.vibrato.depth / 12.0 * std::sin(kTwoPi * vibratoRate * absolute));
        // Phase is summed from these steps rather than computed from time, so a gliding pitch
        // bends the wave without a jump. The upper limit of 0.5 also means one subtraction is
        // enough to wrap it.
        const double dt = std::clamp(f / rate, 0.0, 0.5);
        double s = 0;
        switch (voice.wave) {
            case Wave::Sine:
                s = std::sin(kTwoPi * phase);
                break;
            case Wave::Saw:
                s = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case Wave::Square: {
                const double duty = std::clamp(static_cast<double>(voice.duty), 0.05, 0.95);
                // The wave rises at phase 0 and falls at `duty`, so each edge gets its own
                // correction. The second is shifted so that phase == duty maps to 0, and is
                // subtracted because that edge goes down.
                s = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, dt) -
                    PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
                break;
            }
            case Wave::Triangle:
                s = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            case Wave::Noise:
                s = noise.Next();
                break;
        }
        // A partial above the Nyquist frequency would fold back as a stray tone.
        if (voice.wave != Wave::Noise && f >= 0.5 * rate) s = 0;
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        if (voice.filter.type != Filter::Type::None) {
            // Coefficients need trigonometry, so they are refreshed every 16 samples, about 0.36
            // ms at 44100 Hz. Sample 0 is included, so the filter is set before its first use.
            if (n % 16 == 0) {
                double cutoff = voice.filter.cutoff.At(u);
                if (voice.filter.lfo.depth != 0)
                    cutoff *= std::pow(
                        2.0, voice.filter.lfo.depth * std::sin(kTwoPi * filterLfoRate * absolute));
                filter.Set(voice.filter.type, cutoff, voice.filter.q, rate);
            }
            s = filter.Process(s);
        }
        double amp = voice.env.At(t, gate) * voice.gain * velocity;
        // Tremolo only lowers the level: a depth of 0.5 swings between full and half.
        if (voice.tremolo.depth != 0)
            amp *=
                1.0 - voice.tremolo.depth * (0.5 + 0.5 * std::sin(kTwoPi * tremoloRate * absolute));
        buffer[first + n] += static_cast<float>(s * amp);
    }
}

bool Synthesizer::RenderTrack(std::vector<float>& buffer, const Track& track, const Music& music,
                              uint32_t seed, const Context& context, std::string& error) const {
    // Events are timed in steps and turned into seconds at rendering. A quarter-beat step at 120
    // bpm lasts 0.125 s.
    const double stepSeconds = track.step * music.SecondsPerBeat();
    struct Event {
        double step, length;
        std::vector<float> pitches;  // Hz; empty for a pattern hit
        float velocity;
    };
    std::vector<Event> events;
    // The whole text is read before any sound is made, so an error leaves the buffer untouched.
    // stoi and stod also throw on bad numbers and end up in the same catch.
    try {
        double cursor = 0;
        if (!track.pattern.empty()) {
            for (char c : ExpandAll(track.pattern)) {
                // Blanks and bar lines take no time, while the rests '-' and '.' fall through to
                // advance the cursor. "x-o-" therefore hits at steps 0 and 2.
                if (c == ' ' || c == '|' || c == '\n' || c == '\t') continue;
                if (c == 'x' || c == 'X')
                    events.push_back({cursor, 1, {}, 1.0f});
                else if (c == 'o')
                    events.push_back({cursor, 1, {}, 0.55f});
                else if (c != '-' && c != '.')
                    throw std::runtime_error(std::string("bad pattern step '") + c + "'");
                cursor += 1;
            }
        } else {
            const std::string text = ExpandAll(track.notes);
            size_t pos = 0;
            while (pos < text.size()) {
                while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
                    ++pos;
                if (pos >= text.size()) break;
                size_t end = pos;
                while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
                    ++end;
                const std::string token = text.substr(pos, end - pos);
                pos = end;
                // The length is split off before the chord, so in "G5+B5:4" both notes last 4
                // steps.
                const size_t colon = token.find(':');
                const std::string pitchPart = token.substr(0, colon);
                const double length =
                    colon == std::string::npos ? 1.0 : std::stod(token.substr(colon + 1));
                if (length <= 0) throw std::runtime_error("bad length in '" + token + "'");
                Event e{cursor, length, {}, 1.0f};
                // A rest must not be stored, because an event without pitches counts as a pattern
                // hit and would sound.
                if (pitchPart != "-") {
                    size_t start = 0;
                    // The <= lets a trailing '+' reach PitchToHz as an empty name, which is
                    // rejected instead of being ignored.
                    while (start <= pitchPart.size()) {
                        const size_t plus = pitchPart.find('+', start);
                        e.pitches.push_back(PitchToHz(pitchPart.substr(start, plus - start)));
                        if (plus == std::string::npos) break;
                        start = plus + 1;
                    }
                    events.push_back(e);
                }
                cursor += length;
            }
        }
    } catch (const std::exception& ex) {
        error = "track " + track.name + ": " + ex.what();
        return false;
    }

    std::vector<float> own;
    uint32_t noteSeed = seed;
    for (const Event& e : events) {
        // Pattern hits have no pitch, so relative voices in their instrument are tuned to 440 Hz.
        const std::vector<float> pitches =
            e.pitches.empty() ? std::vector<float>{440.0f} : e.pitches;
        for (float hz : pitches) {
            for (const Voice& v : track.instrument) {
                const float gate =
                    v.length > 0 ? v.length : static_cast<float>(e.length * stepSeconds);
                // Advances for every voice of every pitch, so repeated noise hits differ yet come
                // out the same on each run. Setting the low bit below keeps the seed away from
                // zero.
                noteSeed = noteSeed * 1664525u + 1013904223u;
                RenderVoice(own, v, e.step * stepSeconds + v.at, gate, hz, e.velocity * track.gain,
                            noteSeed | 1u, context);
            }
        }
    }
    ApplyEcho(own, track.echo);
    if (buffer.size() < own.size()) buffer.resize(own.size(), 0.0f);
    for (size_t i = 0; i < own.size(); ++i) buffer[i] += own[i];
    return true;
}

void Synthesizer::ApplyEcho(std::vector<float>& buffer, const Echo& echo) const {
    if (echo.delay <= 0 || echo.mix <= 0 || buffer.empty()) return;
    const size_t delay =
        std::max<size_t>(1, static_cast<size_t>(std::lround(echo.delay * sampleRate_)));
    // Let the repeats ring out until they are far below hearing.
    size_t repeats = 1;
    // Counts repeats until the level drops below a thousandth. Mix 0.3 with feedback 0.3 gives 6;
    // feedback close to 1 is stopped at 64.
    for (double level = echo.mix; level > 1e-3 && repeats < 64; level *= echo.feedback) ++repeats;
    const size_t dry = buffer.size();
    buffer.resize(dry + delay * repeats, 0.0f);
    std::vector<float> line(buffer.size(), 0.0f);
    // `line` holds only the echoes: the dry signal one delay earlier plus the fed-back line. The
    // buffer stays dry until the last loop, so the mix level does not build up in the feedback.
    for (size_t i = delay; i < buffer.size(); ++i)
        line[i] =
            buffer[i - delay] * (i - delay < dry ? 1.0f : 0.0f) + echo.feedback * line[i - delay];
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] += echo.mix * line[i];
}

bool Synthesizer::Render(const Sound& sound, std::vector<float>& out, std::string& error) const {
    const double rate = sampleRate_;
    const size_t length = static_cast<size_t>(std::llround(sound.duration * rate));
    const size_t crossfade =
        sound.loop ? static_cast<size_t>(std::llround(sound.crossfade * rate)) : 0;

    Context context;
    // Taken from the rounded sample count, not from the duration, so that snapped LFOs fit the
    // loop that is really played.
    context.loopSeconds = sound.loop ? static_cast<double>(length) / rate : 0;
    // Includes the crossfade, so that open-ended voices keep sounding through the run-on that is
    // blended into the start.
    context.defaultEnd = static_cast<double>(length + crossfade) / rate;

    std::vector<float> mix(length + crossfade, 0.0f);
    uint32_t seed = Hash(sound.name, 0x5eed);
    for (size_t i = 0; i < sound.voices.size(); ++i) {
        const Voice& v = sound.voices[i];
        // A voice that starts at or after the end gets a gate of zero or less, and RenderVoice
        // skips it.
        const float gate = v.length > 0 ? v.length : static_cast<float>(context.defaultEnd - v.at);
        RenderVoice(mix, v, v.at, gate, 440.0f, 1.0f,
                    Hash(sound.name, static_cast<uint32_t>(i + 1)), context);
    }
    if (sound.music) {
        for (size_t i = 0; i < sound.music->tracks.size(); ++i) {
            seed = Hash(sound.name + "/" + sound.music->tracks[i].name, static_cast<uint32_t>(i));
            if (!RenderTrack(mix, sound.music->tracks[i], *sound.music, seed, context, error))
                return false;
        }
    }
    ApplyEcho(mix, sound.echo);

    out.assign(length, 0.0f);
    if (sound.loop && crossfade > 0) {
        // Equal-power crossfade of the run-on past the end into the start: the end
        // flows straight on into the first sample.
        for (size_t i = 0; i < length; ++i) out[i] = mix[i];
        // At i = 0 the sine is 0 and the cosine 1, so out[0] is mix[length], the sample that
        // follows the loop's last one. The squares of the weights add up to 1, which keeps the
        // loudness of noise even.
        for (size_t i = 0; i < crossfade && i < length; ++i) {
            const double a =
                0.5 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(crossfade);
            out[i] = static_cast<float>(mix[i] * std::sin(a) + mix[length + i] * std::cos(a));
        }
    } else if (sound.loop) {
        // Whatever rings past the end sounds again at the start, as when the loop repeats.
        for (size_t i = 0; i < mix.size(); ++i) out[i % length] += mix[i];
    } else {
        std::copy_n(mix.begin(), std::min(length, mix.size()), out.begin());
        const size_t fade =
            std::min(length, static_cast<size_t>(std::llround(sound.fadeOut * rate)));
        // Runs backwards from the end: i = 0 is the last sample and becomes exactly zero.
        for (size_t i = 0; i < fade; ++i)
            out[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    // A square wave with duty 0.25 averages -0.5, for example. Removing the mean shifts every
    // sample alike and so keeps the loop seam; a one-shot would lose its silent end.
    if (sound.loop) {
        double mean = 0;
        for (float s : out) mean += s;
        mean /= static_cast<double>(out.size());
        for (float& s : out) s -= static_cast<float>(mean);
    }
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // Also guards the division below. The peak is measured last, so the fades and the centring
    // cannot change the final level.
    if (peak <= 0) {
        error = "renders silence";
        return false;
    }
    const float scale = sound.peak / peak;
    for (float& s : out) s *= scale;
    return true;
}

}  // namespace soundsynth
