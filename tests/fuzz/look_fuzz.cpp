// Feeds arbitrary bytes to the showcase's look reader as a file under Looks/, with the
// shipped materials beside it. A DataError is its answer to a bad look; anything else
// escaping, a crash, undefined behaviour, a leak or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/data/data_error.h"
#include "fuzz_game.h"
#include "game/showcase/creative_property_data.h"
#include "quiet_errors.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QuietErrors quiet;
    FuzzGame::WriteAsset("Looks/Fuzz.json", data, size);
    std::shared_ptr<CreativePropertyData> look;
    try {
        look = CreativePropertyData::Load("Looks/Fuzz");
    } catch (const engine::DataError&) {
        QuietErrors::ShowRejection(std::current_exception());
        return 0;
    }
    // A look that loads is one the controller can apply: every kind inside its enumeration
    // and the materials it switches on present.
    const auto inRange = [](auto value, int count) {
        return static_cast<int>(value) >= 0 && static_cast<int>(value) < count;
    };
    if (!look || !inRange(look->CreativeSkyboxType(), 2) || !inRange(look->CreativeFogType(), 2) ||
        !inRange(look->CreativeSeaType(), 2) || !inRange(look->CreativeBuildingType(), 3))
        std::abort();
    if (look->CreativeSkyboxType() == CreativeSkyboxType::Skybox && !look->Skybox()) std::abort();
    if (look->CreativeSeaType() == CreativeSeaType::Sea && !look->SeaMaterial()) std::abort();
    return 0;
}
