/*
 * Renders a JSON description of layers into the float samples of a clip. Load fetches the JSON and
 * passes it to FromJson, which checks it through Fields and runs AddLayer on each layer. AddLayer
 * hands over to AddTone, AddNoise or AddNotes, and these add their samples to one shared Mix. The
 * length fold comes after the last layer and the peak scaling after the fold, because folding the
 * tail onto the start can raise the peak. Samples stay in double until the final scaling.
 */
#include "engine/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/data/data_error.h"
#include "engine/data/enum_names.h"
#include "engine/data/object_reader.h"
#include "engine/data/resources.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kMaxClipSeconds = 60.0;  // a typo must not allocate gigabytes
// Every layer, repeat and note is synthesised on its own: the music, the busiest shipped clip,
// sums to 44 seconds of voices. A file asking for hours (1000 repeats of a minute-long tone)
// would keep the loader busy for minutes, so the sum is capped too.
constexpr double kMaxVoiceSeconds = 600.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// -1 dBFS: a clip loud enough to reach it is scaled down to it, so it leaves room for the
// device's resampling and never hits full scale on its own.
constexpr double kPeakCeiling = 0.8912509381337456;

// Reads the members of one JSON object, naming file and place in every error and
// refusing members it does not know (a misspelt field would otherwise be ignored).
class Fields {
public:
    // The object and the file name are kept by reference, so both must outlive this reader. The
    // file goes into the context before the first check, so that even the "expected an object"
    // error can name it.
    Fields(const json& object, std::string where, const std::string& file,
           std::initializer_list<const char*> allowed)
        : m_object(object), m_where(std::move(where)), m_file(file) {
        m_ctx.file = file;
        if (!object.is_object()) Fail("", "expected an object", object);
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string& name = it.key();
            if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; }) ==
                allowed.end())
                Fail(name, "is not a known field here", it.value());
        }
    }

    // An absent member gives the fallback, and std::nullopt as the fallback makes the member
    // required. Both bounds are inclusive, and they are checked only for a value from the file; a
    // fallback is returned as it is.
    double Number(const char* name, std::optional<double> fallback, double min, double max) const {
        auto it = m_object.find(name);
        if (it == m_object.end()) {
            if (!fallback) Fail(name, "is required", json());
            return *fallback;
        }
        if (!it->is_number() || it->get<double>() < min || it->get<double>() > max)
            Fail(name, "expected a number from " + Text(min) + " to " + Text(max), *it);
        return it->get<double>();
    }

    // A member named by `names`, or `fallback` when absent.
    template <class E>
    E Choice(const char* name, E fallback, std::span<const EnumName<std::type_identity_t<E>>> names) const {
        auto it = m_object.find(name);
        if (it == m_object.end()) return fallback;
        E value = fallback;
        // ReadEnum gets m_ctx for its errors, so the place has to be set before the call.
        m_ctx.field = Place(name);
        ReadEnum<E>(*it, value, m_ctx, names, EnumNumbers::Refused);
        return value;
    }

    // The fallback is returned without being compared to the choices. AddLayer relies on this: it
    // passes an empty fallback to recognise a missing kind.
    std::string Word(const char* name, const std::string& fallback,
                     std::initializer_list<const char*> choices) const {
        auto it = m_object.find(name);
        if (it == m_object.end()) return fallback;
        std::string list;
        for (const char* c : choices) {
            if (*it == c) return c;
            list += (list.empty() ? "" : ", ") + std::string(c);
        }
        Fail(name, "expected one of " + list, *it);
    }

    const json* Member(const char* name) const {
        auto it = m_object.find(name);
        return it == m_object.end() ? nullptr : &*it;
    }

    const std::string& Where() const { return m_where; }
    const std::string& File() const { return m_file; }

    // A null `got` selects the message without a value, as for a missing member. ReadContext::Fail
    // must not return here, because callers such as Word have no return statement after this call.
    [[noreturn]] void Fail(const std::string& field, const std::string& expected, const json& got) const {
        m_ctx.field = Place(field);
        if (got.is_null()) m_ctx.Fail(expected);
        m_ctx.Fail(expected, got);
    }

private:
    // Joins the object's place and the member: "layers[0].envelope" and "attack" give
    // "layers[0].envelope.attack". The top-level object has an empty place, so its members stand
    // alone.
    std::string Place(const std::string& field) const {
        if (field.empty()) return m_where;
        return m_where.empty() ? field : m_where + "." + field;
    }
    static std::string Text(double value) {
        json j = value;
        // Whole numbers are printed without a fraction, so a bound reads 20000 and not 20000.0.
        // The size limit keeps the cast within the range of long long.
        if (value == std::floor(value) && std::fabs(value) < 1e15) j = static_cast<long long>(value);
        return j.dump();
    }
    const json& m_object;
    std::string m_where;
    const std::string& m_file;
    mutable ReadContext m_ctx;  // says where, in the one error form of every data file
};

// Times are in seconds and levels are factors from 0 to 1. The release comes after the held time,
// so a sound lasts gate + release in total.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;  // a short fade even when none is asked for, against clicks

    double Held(double t) const {
        if (attack > 0.0 && t < attack) return t / attack;
        const double intoDecay = t - attack;
        // Falls in a straight line from 1 to the sustain level. With attack 0.002, decay 0.1 and
        // sustain 0.4, the level at t = 0.052 is 1 - 0.6 * 0.05 / 0.1 = 0.7.
        if (decay > 0.0 && intoDecay < decay) return 1.0 - (1.0 - sustain) * intoDecay / decay;
        return sustain;
    }
    // Level at `t` seconds after the start, for a note held `gate` seconds.
    double Level(double t, double gate) const {
        if (t < 0.0) return 0.0;
        if (t < gate) return Held(t);
        if (release <= 0.0 || t >= gate + release) return 0.0;
        // The fade starts from the level reached at the gate, not from the sustain level, so a
        // note shorter than its attack does not jump. With attack 0.1 and gate 0.05 it fades from
        // 0.5.
        return Held(gate) * (1.0 - (t - gate) / release);
    }
};

Envelope ReadEnvelope(const Fields& layer) {
    Envelope e;
    const json* j = layer.Member("envelope");
    if (!j) return e;
    const Fields f(*j, layer.Where() + ".envelope", layer.File(), {"attack", "decay", "sustain", "release"});
    e.attack = f.Number("attack", e.attack, 0.0, 10.0);
    e.decay = f.Number("decay", e.decay, 0.0, 10.0);
    e.sustain = f.Number("sustain", e.sustain, 0.0, 1.0);
    e.release = f.Number("release", e.release, 0.0, 10.0);
    return e;
}

enum class Wave { Sine, Triangle, Square, Saw, Warm };
constexpr EnumName<Wave> kWaveNames[] = {
    {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
    {"saw", Wave::Saw},   {"warm", Wave::Warm},
};

Wave ReadWave(const Fields& f) {
    return f.Choice<Wave>("wave", Wave::Sine, kWaveNames);
}

double WaveSample(Wave wave, double phase) {  // phase in [0, 1)
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            // Starts at its top: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
            return 4.0 * std::fabs(phase - 0.5) - 1.0;
        case Wave::Square:
            return phase < 0.5 ? 1.0 : -1.0;
        case Wave::Saw:
            return 2.0 * phase - 1.0;
        case Wave::Warm: {
            const double x = kTwoPi * phase;
            // 1.75 is the sum of the three weights (1 + 0.5 + 0.25), which keeps the result within
            // [-1, 1].
            return (std::sin(x) + 0.5 * std::sin(2.0 * x) + 0.25 * std::sin(3.0 * x)) / 1.75;
        }
    }
    return 0.0;
}

// A glide from `from` to `to` over `seconds`, then holding `to`.
double Glide(double from, double to, double t, double seconds) {
    // Testing for zero seconds first also keeps the division below from having a zero divisor.
    if (seconds <= 0.0 || t >= seconds) return to;
    // Equal times multiply by equal ratios, so a glide from 140 to 45 is at about 79.4 halfway,
    // not 92.5. `from` must not be zero and both ends need the same sign; the field minimums of 1
    // Hz and 20 Hz see to that.
    return from * std::pow(to / from, t / seconds);
}

// The sum of all layers, grown as layers write past its end.
class Mix {
public:
    explicit Mix(const std::string& file) : m_file(file) {}
    // Adds `frames` samples from `generate(i)` starting at `startSeconds`.
    template <class F>
    void Add(double startSeconds, double seconds, const std::string& where, F&& generate) {
        // Both limits are tested before the buffer grows, so a refused layer allocates nothing.
        // `seconds` includes the release: a 60-second tone with the default release comes to 60.02
        // and is refused. The clip's `length` is applied only later and cannot bring such a layer
        // back under the limit.
        if (startSeconds + seconds > kMaxClipSeconds)
            Fail(where, "the clip would be longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) +
                            " seconds");
        // Overlapping sounds each count in full here, since this measures work done and not the
        // length of the clip.
        m_voiceSeconds += seconds;
        if (m_voiceSeconds > kMaxVoiceSeconds)
            Fail(where, "the layers, repeats and notes add up to more than " +
                            std::to_string(static_cast<int>(kMaxVoiceSeconds)) + " seconds of sound");
        const auto first = static_cast<std::size_t>(std::llround(startSeconds * kRate));
        const auto frames = static_cast<std::size_t>(std::ceil(seconds * kRate));
        if (m_samples.size() < first + frames) m_samples.resize(first + frames, 0.0);
        // `generate` must be called once per sample in rising order, because the tone and noise
        // generators carry their phase, random state and filter memory from one call to the next.
        for (std::size_t i = 0; i < frames; ++i) m_samples[first + i] += generate(i);
    }
    std::vector<double>& Samples() { return m_samples; }

private:
    [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
        ReadContext ctx;
        ctx.file = m_file;
        ctx.field = where;
        ctx.Fail(message);
    }

    const std::string& m_file;
    std::vector<double> m_samples;
    double m_voiceSeconds = 0.0;
};

struct ToneSpec {
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    double frequencyEnd = 440.0;
    double gate = 0.1;
    double volume = 1.0;
    Envelope envelope;
};

void AddTone(Mix& mix, double start, const ToneSpec& tone, const std::string& where) {
    double phase = 0.0;
    mix.Add(start, tone.gate + tone.envelope.release, where, [&, tone](std::size_t i) {
        const double t = static_cast<double>(i) / kRate;
        const double sample = WaveSample(tone.wave, phase) * tone.envelope.Level(t, tone.gate) * tone.volume;
        // The phase is accumulated rather than computed from t, so the wave stays continuous while
        // the frequency glides. At 440 Hz each sample adds 440 / 44100, about 0.01 of a cycle. The
        // glide ends with the gate, and the release rings at frequencyEnd.
        phase += Glide(tone.frequency, tone.frequencyEnd, t, tone.gate) / kRate;
        // Wraps the phase back into [0, 1), the range WaveSample expects.
        phase -= std::floor(phase);
        return sample;
    });
}

// A state-variable filter in the topology-preserving form: stable for every cutoff.
class Filter {
public:
    enum class Kind { None, Lowpass, Highpass, Bandpass };
    static constexpr EnumName<Kind> kKindNames[] = {{"none", Kind::None},
                                                    {"lowpass", Kind::Lowpass},
                                                    {"highpass", Kind::Highpass},
                                                    {"bandpass", Kind::Bandpass}};
    // A higher q means less damping and a sharper resonance. It must not be zero; AddNoise reads
    // it with a minimum of 0.1.
    Filter(Kind kind, double q) : m_kind(kind), m_k(1.0 / q) {}
    double Process(double in, double cutoff) {
        if (m_kind == Kind::None) return in;
        // The tangent grows without bound as the cutoff nears half the sample rate, so the cutoff
        // is held to 0.45 * 44100 = 19845 Hz. A file's 20000 therefore acts as 19845.
        const double g = std::tan(std::numbers::pi * std::clamp(cutoff, 20.0, 0.45 * kRate) / kRate);
        const double a1 = 1.0 / (1.0 + g * (g + m_k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - m_ic2;
        const double v1 = a1 * m_ic1 + a2 * v3;
        const double v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
        // These two values are the filter's memory between samples, so one Filter must serve a
        // single run of noise.
        m_ic1 = 2.0 * v1 - m_ic1;
        m_ic2 = 2.0 * v2 - m_ic2;
        if (m_kind == Kind::Lowpass) return v2;
        if (m_kind == Kind::Bandpass) return v1;
        // Highpass is what remains of the input once the lowpass part and the damped bandpass part
        // are taken away.
        return in - m_k * v1 - v2;
    }

private:
    Kind m_kind;
    double m_k;
    double m_ic1 = 0.0, m_ic2 = 0.0;
};

void AddNoise(Mix& mix, double start, const Fields& f, std::uint32_t seed, double volume,
              const Envelope& env) {
    const double gate = f.Number("duration", std::nullopt, 0.0, kMaxClipSeconds);
    const Filter::Kind filterKind = f.Choice<Filter::Kind>("filter", Filter::Kind::None, Filter::kKindNames);
    const double cutoff = f.Number("cutoff", 1000.0, 20.0, 20000.0);
    const double cutoffEnd = f.Number("cutoffEnd", cutoff, 20.0, 20000.0);
    const double q = f.Number("q", 0.707, 0.1, 20.0);
    Filter filter(filterKind, q);
    // Unsigned arithmetic wraps, so each seed gives a defined start, and neighbouring seeds start
    // far apart.
    std::uint32_t state = seed * 2654435761u + 0x9e3779b9u;
    // The shifts and xors below would turn a zero state into zero forever.
    if (state == 0) state = 1;
    mix.Add(start, gate + env.release, f.Where(), [&](std::size_t i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state is never zero, so this maps it to just above -1 up to exactly 1.
        const double white = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
        const double t = static_cast<double>(i) / kRate;
        // The envelope is applied after the filter, so the filter's own ringing fades out with the
        // sound.
        return filter.Process(white, Glide(cutoff, cutoffEnd, t, gate)) * env.Level(t, gate) * volume;
    });
}

void AddNotes(Mix& mix, double start, const Fields& f, double volume, const Envelope& env) {
    const double tempo = f.Number("tempo", 120.0, 10.0, 600.0);
    const double gateFraction = f.Number("gate", 0.9, 0.01, 1.0);
    const Wave wave = ReadWave(f);
    const json* notes = f.Member("notes");
    if (!notes || !notes->is_array()) f.Fail("notes", "expected a list such as [\"C5:1\", \"-:1\"]", json());
    // A tempo of 120 gives 0.5 seconds per beat. A note of 1.5 beats then takes 0.75 seconds, of
    // which a gate of 0.9 holds 0.675.
    const double beatSeconds = 60.0 / tempo;
    double beat = 0.0;
    for (std::size_t n = 0; n < notes->size(); ++n) {
        const json& token = (*notes)[n];
        const std::string where = f.Where() + ".notes[" + std::to_string(n) + "]";
        const std::string text = token.is_string() ? token.get<std::string>() : "";
        const auto colon = text.find(':');
        char* end = nullptr;
        const double beats = colon == std::string::npos ? 0.0 : std::strtod(text.c_str() + colon + 1, &end);
        // Fail puts the layer's place in front by itself, so this is the short form; `where` is
        // the full one, for errors raised by Mix.
        const std::string field = "notes[" + std::to_string(n) + "]";
        // A token that is not a string became empty text and fails for lack of a colon. Testing
        // *end refuses text after the number, as in "C5:1x", and the negated comparison refuses
        // NaN as well as zero and negative lengths.
        if (colon == std::string::npos || colon == 0 || !end || *end != '\0' || !(beats > 0.0))
            f.Fail(field, "expected a note such as \"C#5:1\" or a rest \"-:1\"", token);
        const std::string pitches = text.substr(0, colon);
        if (pitches != "-") {
            std::size_t from = 0;
            // For "E5+G5" the names start at 0 and 3, and the loop ends with `from` at 6. The <=
            // matters for a trailing plus: "E5+" yields an empty last name, which NoteFrequency
            // refuses instead of it being skipped.
            while (from <= pitches.size()) {
                const auto plus = std::min(pitches.find('+', from), pitches.size());
                const std::string name = pitches.substr(from, plus - from);
                double frequency = 0.0;
                try {
                    frequency = ClipSynth::NoteFrequency(name);
                } catch (const DataError& e) {
                    // NoteFrequency knows only the note's text, so its error is raised again with
                    // the file, the field and the whole token.
                    f.Fail(field, std::string(e.what()) + " in " + token.dump(), json());
                }
                ToneSpec tone{wave, frequency, frequency, beats * beatSeconds * gateFraction, volume, env};
                AddTone(mix, start + beat * beatSeconds, tone, where);
                from = plus + 1;
            }
        }
        // Rests and chords advance the time once per token, so the notes of a chord start
        // together.
        beat += beats;
    }
}

void AddLayer(Mix& mix, const json& layer, std::size_t index, const std::string& file) {
    const std::string where = "layers[" + std::to_string(index) + "]";
    const std::string kindName = layer.is_object() && layer.contains("kind") && layer["kind"].is_string()
                                     ? layer["kind"].get<std::string>()
                                     : "";
    // One list covers all three kinds, so a new field of any kind must be added here or it will be
    // refused.
    const Fields f(
        layer, where, file,
        {"kind", "start", "volume", "envelope", "repeat", "interval", "wave", "frequency", "frequencyEnd",
         "duration", "filter", "cutoff", "cutoffEnd", "q", "seed", "tempo", "gate", "notes"});
    const std::string kind = f.Word("kind", "", {"tone", "noise", "notes"});
    if (kind.empty()) f.Fail("kind", "is required (tone, noise or notes)", json());
    const double start = f.Number("start", 0.0, 0.0, kMaxClipSeconds);
    const double volume = f.Number("volume", 1.0, 0.0, 4.0);
    // Fractions are cut off, so 2.9 means 2 repeats.
    const int repeat = static_cast<int>(f.Number("repeat", 1.0, 1.0, 1000.0));
    // More than one repeat makes the interval required; a single one falls back to 0.
    const double interval =
        f.Number("interval", repeat > 1 ? std::optional<double>() : 0.0, 0.0, kMaxClipSeconds);
    const Envelope env = ReadEnvelope(f);
    const auto seed = static_cast<std::uint32_t>(f.Number("seed", 1.0, 0.0, 4294967295.0));

    for (int r = 0; r < repeat; ++r) {
        const double at = start + r * interval;
        if (kind == "tone") {
            ToneSpec tone;
            tone.wave = ReadWave(f);
            tone.frequency = f.Number("frequency", std::nullopt, 1.0, 20000.0);
            tone.frequencyEnd = f.Number("frequencyEnd", tone.frequency, 1.0, 20000.0);
            tone.gate = f.Number("duration", std::nullopt, 0.0, kMaxClipSeconds);
            tone.volume = volume;
            tone.envelope = env;
            AddTone(mix, at, tone, where);
        } else if (kind == "noise") {
            // Each repeat gets its own seed, so the bursts differ yet come out the same on every
            // load: seed 7 with 4 repeats uses 7, 8, 9 and 10.
            AddNoise(mix, at, f, seed + static_cast<std::uint32_t>(r), volume, env);
        } else {
            AddNotes(mix, at, f, volume, env);
        }
    }
}

}  // namespace

double ClipSynth::NoteFrequency(const std::string& note) {
    // Semitones above C, indexed by letter from A, because octave numbers change at C.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const auto bad = [&]() -> DataError {
        return DataError("\"" + note + "\" is not a note such as A4 or C#5");
    };
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw bad();
    int semitone = kSemitones[note[0] - 'A'];
    std::size_t pos = 1;
    if (note[pos] == '#')
        semitone += 1, ++pos;
    else if (note[pos] == 'b')
        semitone -= 1, ++pos;
    if (pos >= note.size()) throw bad();
    int octave = 0;
    bool negative = false;
    if (note[pos] == '-') negative = true, ++pos;
    // Exactly one digit must be left, so octaves run from -9 to 9. The length is tested first,
    // which keeps a name ending in "-" from being read past its last character.
    if (pos + 1 != note.size() || note[pos] < '0' || note[pos] > '9') throw bad();
    octave = (note[pos] - '0') * (negative ? -1 : 1);
    // A4 gives 5 * 12 + 9 = 69, hence 440 Hz, and C#5 gives 73, about 554.4 Hz. A flat on C makes
    // the semitone -1, so Cb4 becomes 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::shared_ptr<AudioClip> ClipSynth::FromJson(const nlohmann::json& params, const std::string& file) {
    const Fields top(params, "", file, {"version", "gain", "length", "layers"});
    // Called only for its range check; the value is not used.
    top.Number("version", 1.0, 1.0, ObjectReader::kNewestVersion);
    const double gain = top.Number("gain", 1.0, 0.0, 4.0);
    const json* layers = top.Member("layers");
    if (!layers || !layers->is_array() || layers->empty())
        top.Fail("layers", "expected a list of at least one layer", layers ? *layers : json());

    Mix mix(file);
    for (std::size_t i = 0; i < layers->size(); ++i) AddLayer(mix, (*layers)[i], i, file);
    std::vector<double>& sum = mix.Samples();

    if (const json* length = top.Member("length"); length) {
        const auto frames =
            static_cast<std::size_t>(std::llround(top.Number("length", 0.0, 0.001, kMaxClipSeconds) * kRate));
        // A sum shorter than `length` is padded with silence, and a longer one keeps its tail for
        // the fold.
        sum.resize(std::max(sum.size(), frames), 0.0);
        // With a length of 8 seconds (352800 frames), sample 352900 is added to sample 100. The
        // modulo lets a tail longer than the clip wrap several times. The minimum of 0.001 seconds
        // still gives 44 frames, so the divisor is never zero.
        for (std::size_t i = frames; i < sum.size(); ++i) sum[i % frames] += sum[i];
        sum.resize(frames);
    }

    // The peak includes the gain. With gain 0.9 and a raw peak of 2 it is 1.8, so the scale
    // becomes about 0.446 and the loudest sample about 0.891. Quieter clips get the plain gain and
    // are not raised.
    double peak = 0.0;
    for (const double s : sum) peak = std::max(peak, std::fabs(s * gain));
    // Just under the ceiling, so rounding to float cannot push a sample over it.
    const double scale = peak > kPeakCeiling ? gain * (kPeakCeiling * 0.9999) / peak : gain;
    std::vector<float> samples(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) samples[i] = static_cast<float>(sum[i] * scale);
    return std::make_shared<AudioClip>(std::move(samples), file);
}

std::shared_ptr<AudioClip> ClipSynth::Load(const std::string& relativePath) {
    // The size test comes first because the subtraction would wrap around for a shorter path. The
    // result affects only the name stored in the clip and shown in errors; Resources gets the path
    // as given.
    const bool named =
        relativePath.size() >= 5 && relativePath.compare(relativePath.size() - 5, 5, ".json") == 0;
    return FromJson(Resources::LoadJson(relativePath), named ? relativePath : relativePath + ".json");
}

}  // namespace engine
