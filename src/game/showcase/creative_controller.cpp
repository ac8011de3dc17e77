#include "game/showcase/creative_controller.h"

#include <stdexcept>
#include <string>

#include "engine/core/random.h"
#include "engine/data/event_log.h"
#include "engine/render/render_settings.h"

void CreativeController::Describe(engine::Describer<CreativeController>& d) {
    d.Field("_creativeDictionary", &CreativeController::_creativeDictionary)
        .Field("_creativeSeaDictionary", &CreativeController::_creativeSeaDictionary)
        .Field("_creativeBuildingDictionary", &CreativeController::_creativeBuildingDictionary);
}

void CreativeController::OnCreated() {
    // Four looks whatever the dictionary holds: every start may show the plain look too.
    constexpr int kLookCount = 4;
    ChangeCreativeData(static_cast<CreativeType>(engine::Random::Range(0, kLookCount)));
}

void CreativeController::OnStarted() {
    // A RenderSettings component of the same scene copies its own sky and fog when it is
    // enabled, which comes after every creation of the batch; the look's must win.
    const CreativePropertyData& data = Look(static_cast<CreativeType>(_currentIndex));
    ChangeSkybox(data);
    ChangeFog(data);
}

void CreativeController::ChangeCreativeData(CreativeType creativeType) {
    _currentIndex = static_cast<int>(creativeType);
    ChangeProperties(Look(creativeType));
    engine::EventLog::Write("look_applied", {{"look", _currentIndex}});
}

void CreativeController::ChangeCreativeData() {
    _currentIndex += 1;
    if (_currentIndex >= static_cast<int>(_creativeDictionary.size())) _currentIndex = 0;
    ChangeCreativeData(static_cast<CreativeType>(_currentIndex));
}

const CreativePropertyData& CreativeController::Look(CreativeType creativeType) const {
    const auto found = _creativeDictionary.find(creativeType);
    if (found == _creativeDictionary.end() || !found->second)
        throw std::out_of_range(Object().Path() + ": CreativeController: no look registered under " +
                                std::to_string(static_cast<int>(creativeType)));
    return *found->second;
}

void CreativeController::ChangeProperties(const CreativePropertyData& data) {
    ChangeSkybox(data);
    ChangeFog(data);
    ChangeSea(data);
    ChangeBuilding(data);
}

void CreativeController::ChangeSkybox(const CreativePropertyData& data) {
    switch (data.CreativeSkyboxType()) {
        case CreativeSkyboxType::None:
            engine::RenderSettings::SetSkyMaterial(nullptr);
            return;
        case CreativeSkyboxType::Skybox:
            engine::RenderSettings::SetSkyMaterial(data.Skybox());
            return;
    }
    throw std::out_of_range("CreativeSkyboxType " +
                            std::to_string(static_cast<int>(data.CreativeSkyboxType())));
}

void CreativeController::ChangeFog(const CreativePropertyData& data) {
    switch (data.CreativeFogType()) {
        case CreativeFogType::Fog:
            engine::RenderSettings::SetFogEnabled(true);
            engine::RenderSettings::SetFogColor(data.FogColor());
            return;
        case CreativeFogType::None:
            // The colour stays as it was, for a later look that switches fog on without one.
            engine::RenderSettings::SetFogEnabled(false);
            return;
    }
    throw std::out_of_range("CreativeFogType " + std::to_string(static_cast<int>(data.CreativeFogType())));
}

void CreativeController::ChangeSea(const CreativePropertyData& data) {
    DisableAllSea();
    switch (data.CreativeSeaType()) {
        case CreativeSeaType::None:
            return;
        case CreativeSeaType::Sea: {
            const auto found = _creativeSeaDictionary.find(CreativeSeaType::Sea);
            WaterSurface* sea = found == _creativeSeaDictionary.end() ? nullptr : found->second.Get();
            if (!sea)
                throw std::out_of_range(Object().Path() + ": CreativeController: no sea object under Sea");
            sea->Object().SetActive(true);
            if (engine::Renderable* renderer = sea->Renderer()) renderer->SetMaterial(data.SeaMaterial());
            return;
        }
    }
    throw std::out_of_range("CreativeSeaType " + std::to_string(static_cast<int>(data.CreativeSeaType())));
}

void CreativeController::ChangeBuilding(const CreativePropertyData& data) {
    DisableAllBuildings();
    const CreativeBuildingType type = data.CreativeBuildingType();
    switch (type) {
        case CreativeBuildingType::None:
            return;
        case CreativeBuildingType::Building1:
        case CreativeBuildingType::Building2: {
            const auto found = _creativeBuildingDictionary.find(type);
            if (found == _creativeBuildingDictionary.end())
                throw std::out_of_range(Object().Path() + ": CreativeController: no building set under " +
                                        std::to_string(static_cast<int>(type)));
            ToggleBuildingsInStruct(true, found->second);
            return;
        }
    }
    throw std::out_of_range("CreativeBuildingType " + std::to_string(static_cast<int>(type)));
}

void CreativeController::DisableAllBuildings() {
    for (const auto& [type, buildingStruct] : _creativeBuildingDictionary)
        ToggleBuildingsInStruct(false, buildingStruct);
}

void CreativeController::ToggleBuildingsInStruct(bool state, const BuildingStruct& buildingStruct) {
    for (const auto& building : buildingStruct.Buildings) {
        if (engine::SceneObject* object = building.Get()) object->SetActive(state);
    }
}

void CreativeController::DisableAllSea() {
    for (const auto& [type, sea] : _creativeSeaDictionary) {
        if (WaterSurface* surface = sea.Get()) surface->Object().SetActive(false);
    }
}
