// Feeds arbitrary bytes to the scene loader as a level template and as a scene file,
// with every game component registered and the shipped templates, materials and
// clips beside it. A DataError is the loader's answer to a bad file (also when a
// component's hook raised it); anything else escaping, a crash, undefined behaviour,
// a leak or a hang is a finding.
#include <cstddef>
#include <cstdint>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/tween/tween.h"
#include "fuzz_game.h"
#include "quiet_errors.h"

namespace {

// Outside Levels/, so a scene that lists the level files does not pick the input up as one.
constexpr const char* kFile = "Fuzz/Input.json";

// Builds the input in a world of its own, as the game builds a level or its scene.
template <class Load>
void LoadInFreshWorld(Load load) {
    engine::Random::Seed(1);
    engine::World world;
    engine::Tween::Install(world);
    try {
        load(world);
    } catch (...) {
        if (!FuzzGame::IsDataError(std::current_exception())) throw;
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
    LoadInFreshWorld([](engine::World& world) { engine::SceneLoader::Instantiate(world, kFile); });
    LoadInFreshWorld([](engine::World& world) { engine::SceneLoader::LoadScene(world, kFile); });
    return 0;
}
