/*
 * Synthesises clips from short JSON descriptions and judges them by measuring the samples. Make
 * parses inline text and hands it to ClipSynth::FromJson, while the later tests go through
 * ClipSynth::Load and so depend on the global Resources root. ZeroCrossings stands in for pitch,
 * and PeakIn for loudness or silence within a time window. The error tests catch DataError and
 * compare its text. Because the root outlives the test that set it, a test that calls Load sets
 * the root itself.
 */
#include "engine/audio/clip_synth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "engine/data/data_error.h"
#include "engine/data/resources.h"

using engine::AudioClip;
using engine::ClipSynth;
using nlohmann::json;

namespace {

// Multiplying seconds by this rate gives a sample index: at 44100 samples a second, 0.1 s is index
// 4410.
constexpr int kRate = AudioClip::kSampleRate;

// Sign changes between consecutive non-zero samples in [fromSeconds, toSeconds).
int ZeroCrossings(const AudioClip& clip, double fromSeconds, double toSeconds) {
    const auto& s = clip.Samples();
    // The casts truncate to whole samples. The end is clamped to the clip, so a window that begins
    // past the last sample counts nothing instead of reading out of bounds.
    const auto first = static_cast<std::size_t>(fromSeconds * kRate);
    const auto last = std::min(s.size(), static_cast<std::size_t>(toSeconds * kRate));
    int crossings = 0;
    float previous = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        // A zero sample has no sign and leaves `previous` alone, so 0.2, 0, -0.1 counts as one
        // crossing. The initial zero in `previous` keeps the first non-zero sample from counting.
        if (s[i] == 0.0f) continue;
        if (previous != 0.0f && (s[i] > 0.0f) != (previous > 0.0f)) ++crossings;
        previous = s[i];
    }
    return crossings;
}

// Gives the largest magnitude in the window, or 0 for an empty one. The result is exactly 0 only
// when no sample in the window sounds, so the silence checks compare without a tolerance.
float PeakIn(const AudioClip& clip, double fromSeconds, double toSeconds) {
    const auto& s = clip.Samples();
    float peak = 0.0f;
    for (auto i = static_cast<std::size_t>(fromSeconds * kRate);
         i < std::min(s.size(), static_cast<std::size_t>(toSeconds * kRate)); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

// The path labels the errors, as the messages checked below show. Malformed JSON would throw from
// json::parse before the synthesiser is reached, so syntax errors are tested through Load instead.
std::shared_ptr<AudioClip> Make(const char* text) {
    return ClipSynth::FromJson(json::parse(text), "Sounds/Test.json");
}

// A fragment without outer braces, spliced in as the last field of a layer; the callers add the
// closing brackets. The level is 1 from the first sample to the last, so a clip's length and
// amplitude follow from its other fields alone.
constexpr const char* kFlatEnvelope = R"("envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0})";

TEST(ClipSynth, SineToneHasItsAmplitudeFrequencyAndLength) {
    const auto clip = Make((std::string(R"({"version": 1, "layers": [{"kind": "tone", "wave": "sine",
        "frequency": 441, "duration": 0.1, "volume": 0.5, )") +
                            kFlatEnvelope + "}]}")
                               .c_str());
    // 0.1 s at 44100 samples a second. This is an ASSERT because the loop below indexes up to
    // sample 1234.
    ASSERT_EQ(clip->FrameCount(), 4410u);
    EXPECT_NEAR(clip->Peak(), 0.5f, 1e-3f);
    EXPECT_NEAR(ZeroCrossings(*clip, 0.0, 0.1), 88, 1);  // 441 Hz for 0.1 s: 44.1 cycles
    // At 441 Hz one cycle is exactly 100 samples: 0 is the start, 25 the positive peak of 0.5, 100
    // the return to zero, and 1234 lies 12.34 cycles in, where a phase drift would show.
    for (int k : {0, 25, 100, 1234}) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(clip->Samples()[k], 0.5 * std::sin(2.0 * std::numbers::pi * 441.0 * k / kRate), 1e-4);
    }
}

TEST(ClipSynth, GlideRisesExponentially) {
    const auto clip = Make((std::string(R"({"layers": [{"kind": "tone", "frequency": 200, "frequencyEnd": 800,
        "duration": 1, )") + kFlatEnvelope +
                            "}]}")
                               .c_str());
    // f(t) = 200 * 4^t; crossings over [a, b] = 2 * integral of f = 400 * (4^b - 4^a) / ln 4.
    auto expected = [](double a, double b) {
        // The first tenth of a second gives about 42.9 crossings and the last about 149.4. A
        // linear glide from 200 to 800 Hz would give 46 and 154, both outside the tolerance of 2,
        // so the test tells the two shapes apart.
        return 400.0 * (std::pow(4.0, b) - std::pow(4.0, a)) / std::log(4.0);
    };
    EXPECT_NEAR(ZeroCrossings(*clip, 0.0, 0.1), expected(0.0, 0.1), 2.0);
    EXPECT_NEAR(ZeroCrossings(*clip, 0.9, 1.0), expected(0.9, 1.0), 2.0);
}

TEST(ClipSynth, EnvelopeShapesTheLevel) {
    // A square wave's magnitude is the envelope level itself (times the gain, kept below the limiter).
    const auto clip =
        Make(R"({"gain": 0.5, "layers": [{"kind": "tone", "wave": "square", "frequency": 100, "duration": 0.4,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
    // The release follows the duration instead of eating into it: 0.4 + 0.2 = 0.6 s.
    EXPECT_NEAR(clip->DurationSeconds(), 0.6f, 1e-3f);
    struct Case {
        double seconds;
        float level;
    };
    // The level climbs to 1 at 0.1 s, decays to 0.5 by 0.2 s, holds until 0.4 s and then falls to
    // zero. At 0.5 s half the release is gone, leaving 0.25; at 0.599 s, 0.001 of the 0.2 s
    // remains, leaving 0.5 * 0.005 = 0.0025.
    const Case cases[] = {{0.05, 0.5f}, {0.1, 1.0f},  {0.15, 0.75f},
                          {0.3, 0.5f},  {0.5, 0.25f}, {0.599, 0.0025f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(std::fabs(clip->Samples()[static_cast<std::size_t>(c.seconds * kRate)]), 0.5f * c.level,
                    1e-3f);
    }
}

// At tempo 60 a beat lasts one second, so each window below covers one entry of the list. A tone
// crosses zero twice a cycle, hence 880 for A4 and 1760 for A5. The flat envelope has no release
// that could ring into the rest.
TEST(ClipSynth, NotesPlayInTimeWithRests) {
    const auto clip = Make((std::string(R"({"layers": [{"kind": "notes", "tempo": 60, "gate": 1,
        "notes": ["A4:1", "-:1", "A5:1"], )") +
                            kFlatEnvelope + "}]}")
                               .c_str());
    EXPECT_NEAR(clip->DurationSeconds(), 3.0f, 1e-3f);
    EXPECT_NEAR(ZeroCrossings(*clip, 0.0, 1.0), 880, 2);
    EXPECT_EQ(PeakIn(*clip, 1.0, 2.0), 0.0f);
    EXPECT_NEAR(ZeroCrossings(*clip, 2.0, 3.0), 1760, 2);
}

TEST(ClipSynth, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* note;
        double hertz;
    };
    // Each semitone is a factor of 2^(1/12) from A4. C#5 is four above, 440 * 2^(4/12) = 554.365;
    // C4 is nine below, 261.626; C-1 is five octaves under C4, 261.626 / 32 = 8.176. The last one
    // also shows that a negative octave is accepted.
    const Case cases[] = {{"A4", 440.0},    {"A5", 880.0},    {"A3", 220.0},  {"C4", 261.626},
                          {"C#5", 554.365}, {"Bb3", 233.082}, {"G2", 97.999}, {"C-1", 8.176}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_NEAR(ClipSynth::NoteFrequency(c.note), c.hertz, 1e-2);
    }
    // These cover an empty name, a letter outside A to G, no octave, lower case, a two-digit
    // octave, a double sharp, trailing text and no letter.
    for (const char* bad : {"", "H4", "A", "a4", "A10", "C##4", "A4x", "#4"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ClipSynth::NoteFrequency(bad), engine::DataError);
    }
}

TEST(ClipSynth, NoiseIsRepeatableAndShapedByItsFilter) {
    auto noise = [](const char* filter, int cutoff, int seed) {
        return Make(("{\"layers\": [{\"kind\": \"noise\", \"filter\": \"" + std::string(filter) +
                     "\", \"cutoff\": " + std::to_string(cutoff) + ", \"seed\": " + std::to_string(seed) +
                     ", \"duration\": 0.5}]}")
                        .c_str());
    };
    // Whole sample vectors are compared, so one differing sample breaks repeatability. The two
    // clips differ in nothing but the seed on the next line.
    EXPECT_EQ(noise("none", 1000, 3)->Samples(), noise("none", 1000, 3)->Samples());
    EXPECT_NE(noise("none", 1000, 3)->Samples(), noise("none", 1000, 4)->Samples());
    // The window leaves out 0.05 s at both ends of the half-second clip. Noise has no exact
    // crossing count, so the test asks only for a tenfold gap between the two filters.
    const int low = ZeroCrossings(*noise("lowpass", 200, 1), 0.05, 0.45);
    const int high = ZeroCrossings(*noise("highpass", 8000, 1), 0.05, 0.45);
    EXPECT_LT(low * 10, high) << low << " vs " << high;
}

TEST(ClipSynth, RepeatPlacesCopiesAtTheInterval) {
    const auto clip = Make((std::string(R"({"layers": [{"kind": "tone", "frequency": 1000, "duration": 0.1,
        "repeat": 3, "interval": 0.5, )") +
                            kFlatEnvelope + "}]}")
                               .c_str());
    // The interval runs from start to start: the third copy begins at 2 * 0.5 = 1.0 s and lasts
    // 0.1 s.
    EXPECT_NEAR(clip->DurationSeconds(), 1.1f, 1e-3f);
    for (double at : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(at);
        EXPECT_GT(PeakIn(*clip, at, at + 0.1), 0.85f);  // a full tone, brought down to -1 dBFS
    }
    EXPECT_EQ(PeakIn(*clip, 0.11, 0.49), 0.0f);
    EXPECT_EQ(PeakIn(*clip, 0.61, 0.99), 0.0f);
}

TEST(ClipSynth, LengthFoldsTheTailOntoTheStartForSeamlessLoops) {
    // The tone fills 0.5 to 1.0 s and its release runs on to 1.3 s. With the length fixed at 1 s,
    // the last 0.3 s lands on 0 to 0.3 s, which leaves silence only from there to 0.5 s.
    const auto clip = Make(R"({"length": 1, "layers": [{"kind": "tone", "frequency": 500, "start": 0.5,
        "duration": 0.5, "envelope": {"attack": 0, "release": 0.3}}]})");
    EXPECT_EQ(clip->FrameCount(), static_cast<std::size_t>(kRate));
    EXPECT_GT(PeakIn(*clip, 0.0, 0.1), 0.5f);  // the release rings on at the loop's start
    EXPECT_EQ(PeakIn(*clip, 0.31, 0.49), 0.0f);
}

TEST(ClipSynth, ASumLouderThanMinusOneDbfsIsScaledDownToIt) {
    const float ceiling = static_cast<float>(std::pow(10.0, -1.0 / 20.0));
    struct Case {
        double gain;
        float peak;  // 0.5 per tone, two in phase
    };
    // The two tones add up to 1.0 before the gain, so the gain is also the unscaled peak. 0.9 is
    // just over the ceiling of about 0.891 and is brought down; 0.8 is under it and must pass
    // unchanged.
    const Case cases[] = {{2.0, ceiling}, {0.9, ceiling}, {0.8, 0.8f}, {0.5, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        const auto clip = Make((R"({"gain": )" + std::to_string(c.gain) + R"(, "layers": [
            {"kind": "tone", "frequency": 300, "duration": 0.2, "volume": 0.5},
            {"kind": "tone", "frequency": 300, "duration": 0.2, "volume": 0.5}]})")
                                   .c_str());
        EXPECT_LE(clip->Peak(), ceiling);
        EXPECT_NEAR(clip->Peak(), c.peak, 1e-3f);
    }
}

TEST(ClipSynth, BadParametersNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Length and total sound have separate limits. Start 50 plus duration 20 is 70 s, over the 60
    // s length. A 50 s tone repeated 1000 times at interval 0 still ends at 50 s but adds up to
    // 50000 s of sound. At tempo 10 a beat is 6 s, so nine beats last 54 s, and twelve chord notes
    // already make 648 s.
    const Case cases[] = {
        {R"({"layers": []})", "Sounds/Test.json: layers: expected a list"},
        {R"([1])", "Sounds/Test.json: expected an object, got [1]"},
        {R"({"layers": [{"kind": "tone", "duration": 0.1}]})",
         "Sounds/Test.json: layers[0].frequency: is required"},
        {R"({"layers": [{"kind": "tone", "frequency": "high", "duration": 0.1}]})",
         "layers[0].frequency: expected a number from 1 to 20000, got \"high\""},
        {R"({"layers": [{"kind": "tone", "frequncy": 3, "duration": 0.1}]})",
         "layers[0].frequncy: is not a known field"},
        {R"({"layers": [{"kind": "chord"}]})", "layers[0].kind: expected one of tone, noise, notes"},
        {R"({"layers": [{"duration": 1}]})", "layers[0].kind: is required"},
        {R"({"layers": [{}, {"kind": "notes", "notes": ["C4:1", "H4:1"]}]})", "layers[0].kind"},
        {R"({"layers": [{"kind": "notes", "notes": ["C4:1", "H4:1"]}]})", "layers[0].notes[1]"},
        {R"({"layers": [{"kind": "notes", "notes": ["C4"]}]})", "layers[0].notes[0]: expected a note"},
        {R"({"layers": [{"kind": "notes", "notes": "C4:1"}]})", "layers[0].notes: expected a list"},
        {R"({"layers": [{"kind": "tone", "frequency": 300, "duration": 0.1, "envelope": {"sustain": 2}}]})",
         "layers[0].envelope.sustain: expected a number from 0 to 1"},
        {R"({"layers": [{"kind": "tone", "frequency": 300, "duration": 0.1, "repeat": 3}]})",
         "layers[0].interval: is required"},
        {R"({"layers": [{"kind": "tone", "frequency": 300, "start": 50, "duration": 20}]})",
         "layers[0]: the clip would be longer than 60 seconds"},
        {R"({"version": 2, "layers": [{"kind": "tone", "frequency": 300, "duration": 0.1}]})",
         "Sounds/Test.json: version: expected a number from 1 to 1"},
        {R"({"layers": [{"kind": "noise", "duration": 0.1, "filter": "notch"}]})",
         "layers[0].filter: expected one of"},
        {R"({"layers": [{"kind": "tone", "frequency": 300, "duration": 50, "repeat": 1000, "interval": 0}]})",
         "Sounds/Test.json: layers[0]: the layers, repeats and notes add up to more than 600 seconds of "
         "sound"},
        {R"({"layers": [{"kind": "notes", "tempo": 10, "notes": ["C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4+C4:9"]}]})",
         "Sounds/Test.json: layers[0].notes[0]: the layers, repeats and notes add up to more than 600 "
         "seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Make(c.text);
            ADD_FAILURE() << "no error";
        } catch (const engine::DataError& e) {
            // The expected text may stand anywhere in the message, since some cases leave out the
            // file name.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ClipSynth, HostileSoundFilesFailNamingTheFile) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto root =
        std::filesystem::temp_directory_path() / ("snowroll_sounds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Sounds");
    engine::Resources::SetRoot(root);
    struct Case {
        std::string text;
        const char* message;
    };
    // 1e309 is beyond the largest double, about 1.8e308, and column 43 is where that number
    // begins, counted from 1. The nested lists check that depth is reported as an error instead of
    // exhausting the stack.
    const Case cases[] = {
        {R"({"layers": [{"kind": "tone", "frequency": 1e309, "duration": 0.1}]})",
         "Sounds/Bad.json: line 1, column 43: /layers/0/frequency: the number 1e309 is too large"},
        {R"({"gain": 1, "gain": 4, "layers": []})", "Sounds/Bad.json: /: gain: the key is given twice"},
        {std::string(20000, '[') + std::string(20000, ']'),
         "Sounds/Bad.json: /0/0/0/0/0/0/0/0/...: objects and lists nest"},
        {R"({"layers": 3})", "Sounds/Bad.json: layers: expected a list of at least one layer, got 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(root / "Sounds/Bad.json") << c.text;
        // The cases share one path, so a cached result must not stand in for the text just
        // written.
        engine::Resources::ClearCache();
        try {
            ClipSynth::Load("Sounds/Bad");
            ADD_FAILURE() << "no error";
        } catch (const engine::DataError& e) {
            // rfind with position 0 matches only at the start, so the message must begin with the
            // file name.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // The root is global: it goes back to the real assets before the temporary folder is deleted.
    engine::Resources::SetRoot(SNOWROLL_ASSETS);
    std::filesystem::remove_all(root);
}

TEST(ClipSynth, EveryGameSoundLoadsAndSitsInAPleasantLevelRange) {
    engine::Resources::SetRoot(SNOWROLL_ASSETS);
    struct Case {
        const char* path;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"Sounds/Win.json", 1.0f, 4.0f},    {"Sounds/Whoosh.json", 0.3f, 1.5f},
        {"Sounds/Thump.json", 0.1f, 0.8f},  {"Sounds/Coin.json", 0.1f, 0.6f},
        {"Sounds/Click.json", 0.01f, 0.2f}, {"Sounds/Music.json", 6.0f, 30.0f},
        {"Sounds/Cheer.json", 1.0f, 4.0f},  {"Sounds/Crunch.json", 0.1f, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto clip = ClipSynth::Load(c.path);
        EXPECT_GE(clip->DurationSeconds(), c.minSeconds);
        EXPECT_LE(clip->DurationSeconds(), c.maxSeconds);
        EXPECT_GT(clip->Peak(), 0.2f);
        // No click at the ends: a one-shot starts and ends near silence (music loops seamlessly).
        if (std::string(c.path) != "Sounds/Music.json") {
            EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f);
        }
    }
}

// Every file in assets/Sounds, those named above and any added later, peaks at or below
// -1 dBFS once synthesised and is named after its file (the name the sound log carries).
TEST(ClipSynth, EveryShippedClipPeaksAtOrBelowMinusOneDbfs) {
    engine::Resources::SetRoot(SNOWROLL_ASSETS);
    const float ceiling = static_cast<float>(std::pow(10.0, -1.0 / 20.0));
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNOWROLL_ASSETS) / "Sounds")) {
        // Other files in the folder are skipped and do not count towards the total below.
        if (entry.path().extension() != ".json") continue;
        const std::string path = "Sounds/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        const auto clip = ClipSynth::Load(path);
        EXPECT_LE(clip->Peak(), ceiling) << 20.0 * std::log10(clip->Peak()) << " dBFS";
        EXPECT_EQ(clip->Name(), path);
        ++files;
    }
    // Without this an empty folder would pass, as the loop would check nothing. Eight is the
    // number of sounds listed in the test above.
    EXPECT_GE(files, 8);  // the folder was found and read
}

}  // namespace
