#pragma once
// The two mixer buses: sound effects and music, each with its own mute switch and
// volume. Data files name a bus by number (0 sound, 1 music) or by name.
#include "engine/data/type_description.h"

namespace engine {

enum class AudioBus { Sound = 0, Music = 1 };
inline constexpr int kAudioBusCount = 2;

template <>
struct FieldTraits<AudioBus> {
    static void Read(const nlohmann::json& j, AudioBus& out, ReadContext& ctx) {
        if (j == 0 || j == "Sound") {
            out = AudioBus::Sound;
        } else if (j == 1 || j == "Music") {
            out = AudioBus::Music;
        } else {
            ctx.Fail("expected 0 (Sound) or 1 (Music)", j);
        }
    }
};

}  // namespace engine
