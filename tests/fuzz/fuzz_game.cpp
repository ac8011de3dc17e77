#include "fuzz_game.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/hook_error.h"
#include "engine/core/random.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_error.h"
#include "engine/data/resources.h"
#include "engine/physics/physics_module.h"
#include "game/game_module.h"

namespace {

void RemoveRoot();

// This process's temporary folder, made on first use (each process of a forked run has its own).
const std::filesystem::path& Root() {
    static const std::filesystem::path root = [] {
        const auto folder =
            std::filesystem::temp_directory_path() / ("snowroll-fuzz-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }();
    // Registered once the path exists, so the removal runs before the path is destroyed.
    static const bool removedAtExit = (std::atexit(RemoveRoot), true);
    (void)removedAtExit;
    return root;
}

void RemoveRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(Root(), ignored);
}

bool& Started() {
    static bool started = false;
    return started;
}

}  // namespace

void FuzzGame::Start() {
    if (Started()) return;
    Started() = true;
    // Sound and windows stay off: the loaders are under test, not the machine's devices.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // A copy rather than links, so the loaders see an ordinary assets folder.
    std::filesystem::copy(SNOWROLL_ASSETS, AssetsFolder(), std::filesystem::copy_options::recursive);
    engine::Resources::SetRoot(AssetsFolder());
    engine::RegisterEngineComponents();
    RegisterGameComponents();
    engine::LoadProject("Project.json");
    engine::Random::Seed(1);
}

const std::filesystem::path& FuzzGame::AssetsFolder() {
    static const std::filesystem::path assets = Root() / "assets";
    return assets;
}

void FuzzGame::WriteAsset(const std::string& relativePath, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = AssetsFolder() / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out.close();
    engine::Resources::ClearCache();
}

std::filesystem::path FuzzGame::ScratchFolder(const std::string& name) {
    const std::filesystem::path folder = Root() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

bool FuzzGame::IsDataError(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const engine::DataError&) {
        return true;
    } catch (const engine::HookError& e) {
        return IsDataError(e.Cause());
    } catch (...) {
        return false;
    }
}
