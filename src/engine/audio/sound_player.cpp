/*
 * Ties one mixer voice to a component on an object. Play keeps the new voice's id in m_voice, and
 * the other methods act on the voice through that id, with kNoVoice meaning there is none. OnFrame
 * notices when the voice has ended.
 */
#include "engine/audio/sound_player.h"

#include <iostream>

#include "engine/audio/audio.h"

namespace engine {

void SoundPlayer::Describe(Describer<SoundPlayer>& d) {
    d.Field("clip", &SoundPlayer::clip)
        .Field("bus", &SoundPlayer::bus)
        .Field("volume", &SoundPlayer::volume)
        .Field("loop", &SoundPlayer::loop)
        .Field("playOnEnable", &SoundPlayer::playOnEnable)
        .Field("deactivateWhenDone", &SoundPlayer::deactivateWhenDone);
}

void SoundPlayer::Play() {
    // Without this the old id would be overwritten, and a looping voice could no longer be stopped
    // from here.
    Stop();
    if (!clip) {
        std::cerr << "audio: SoundPlayer on " << Object().Path() << " has no clip to play\n";
        return;
    }
    m_voice = Audio::Play(clip, bus, volume, loop);
}

void SoundPlayer::Stop() {
    if (m_voice == kNoVoice) return;
    Audio::Mixer().Stop(m_voice);
    m_voice = kNoVoice;
}

bool SoundPlayer::IsPlaying() const {
    return m_voice != kNoVoice && Audio::Mixer().IsPlaying(m_voice);
}

void SoundPlayer::SetVolume(float newVolume) {
    volume = newVolume;
    if (m_voice != kNoVoice) Audio::Mixer().SetVoiceVolume(m_voice, volume);
}

void SoundPlayer::OnEnabled() {
    if (playOnEnable) Play();
}

void SoundPlayer::OnDisabled() {
    Stop();
}

void SoundPlayer::OnFrame() {
    // Stop clears the id, so a sound stopped through this component returns here and does not
    // deactivate the object.
    if (m_voice == kNoVoice || Audio::Mixer().IsPlaying(m_voice)) return;
    m_voice = kNoVoice;  // the clip has ended on its own
    if (deactivateWhenDone) Object().SetActive(false);
}

}  // namespace engine
