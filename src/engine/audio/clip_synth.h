#pragma once
// Makes AudioClips from small JSON parameter files, so every sound of the game is a
// few designer-tunable numbers instead of a recording. A file is a list of layers
// that are rendered and summed:
//
//   { "version": 1, "gain": 0.9, "length": 8,
//     "layers": [
//       { "kind": "tone", "wave": "sine", "frequency": 140, "frequencyEnd": 45,
//         "start": 0, "duration": 0.2, "volume": 0.8,
//         "envelope": { "attack": 0.002, "decay": 0.1, "sustain": 0.4, "release": 0.1 } },
//       { "kind": "noise", "filter": "bandpass", "cutoff": 300, "cutoffEnd": 3000, "q": 1.2,
//         "duration": 0.5, "volume": 0.5, "seed": 7, "repeat": 4, "interval": 0.25 },
//       { "kind": "notes", "wave": "triangle", "tempo": 120, "gate": 0.9,
//         "notes": ["C5:1", "E5+G5:0.5", "-:0.5"] } ] }
//
// - tone: a wave (sine, triangle, square, saw, warm = sine with soft overtones) whose
//   frequency glides exponentially from `frequency` to `frequencyEnd` over `duration`.
// - noise: white noise through an optional lowpass / highpass / bandpass filter whose
//   cutoff glides from `cutoff` to `cutoffEnd`; `seed` makes it repeatable.
// - notes: a melody at `tempo` beats per minute; each note is "<name><octave>:<beats>"
//   ("C#5:1.5"), "+" stacks a chord, "-" is a rest; `gate` is the held part of a beat.
// Every layer has `start` (seconds), `volume`, an ADSR `envelope` whose release rings
// after `duration`, and may `repeat` a number of times every `interval` seconds.
// `gain` scales the sum; a sum that would peak above -1 dBFS is scaled down to it.
// `length`, when given, cuts the clip to that many seconds and folds whatever rings
// past the end onto its start, so a looping track joins without a gap or a click.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class ClipSynth {
public:
    // Renders a parameter file already parsed; `file` names it in errors. Throws DataError
    // naming the file, the layer and the field for anything it cannot use.
    static std::shared_ptr<AudioClip> FromJson(const nlohmann::json& params, const std::string& file);
    // Loads "Sounds/Coin.json" (or "Sounds/Coin") through Resources; the clip loader.
    static std::shared_ptr<AudioClip> Load(const std::string& relativePath);
    // Frequency in hertz of a note name such as "A4" (440) or "C#5"; throws DataError otherwise.
    static double NoteFrequency(const std::string& note);
};

}  // namespace engine
