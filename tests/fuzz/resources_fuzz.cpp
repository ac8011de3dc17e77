// Feeds arbitrary bytes to the readers of the files a scene names: materials, synthesised
// sounds, pose clips and animator controllers, each reading the same file beside a copy of
// the shipped assets. A DataError is a reader's answer to a bad file; anything else
// escaping, a crash, undefined behaviour, a leak or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/anim/animator_controller.h"
#include "engine/anim/pose_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/data/data_error.h"
#include "engine/data/resources.h"
#include "engine/render/material.h"
#include "fuzz_game.h"
#include "quiet_errors.h"

namespace {

constexpr const char* kFile = "Fuzz/Input.json";

template <class Resource>
void TryLoad() {
    try {
        engine::Resources::Load<Resource>(kFile);
    } catch (const engine::DataError&) {
        QuietErrors::ShowRejection(std::current_exception());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QuietErrors quiet;
    FuzzGame::WriteAsset(kFile, data, size);
    TryLoad<engine::Material>();
    TryLoad<engine::AudioClip>();
    TryLoad<engine::PoseClip>();
    TryLoad<engine::AnimatorController>();
    return 0;
}
