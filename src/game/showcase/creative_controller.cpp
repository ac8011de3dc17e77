/*
 * Applies a look by finding its data in a dictionary and pushing each aspect into the global
 * render settings, the main light or the scene's objects. Creation draws and applies a full look;
 * the start step then repeats only the global part, using the stored index to find the look again.
 * Sea and buildings are switched by hiding everything registered and then showing what the look
 * names. Missing entries surface at the moment a look needs them, as errors that name the
 * dictionary and where it was read.
 */
#include "game/showcase/creative_controller.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"

void CreativeController::Describe(engine::Describer<CreativeController>& d) {
    // These field names are repeated in the FailEntry calls, so a rename must change both for
    // errors to point at the right field.
    d.Field("_creativeDictionary", &CreativeController::_creativeDictionary)
        .Field("_creativeSeaDictionary", &CreativeController::_creativeSeaDictionary)
        .Field("_creativeBuildingDictionary", &CreativeController::_creativeBuildingDictionary);
}

void CreativeController::OnCreated() {
    // Four looks whatever the dictionary holds: every start may show the plain look too.
    constexpr int kLookCount = 4;
    // The draw gives 0 to 3 and is not checked against the dictionary here; a number without a
    // look makes Look throw during creation.
    ChangeCreativeData(static_cast<CreativeType>(engine::Random::Range(0, kLookCount)));
}

void CreativeController::OnStarted() {
    // A RenderSettings component of the same scene copies its own sky and fog when it is
    // enabled, which comes after every creation of the batch; the look's must win. The sun
    // may not be enabled yet at creation either.
    HoldAtmosphere();
}

void CreativeController::HoldAtmosphere() {
    const CreativePropertyData& data = Look(static_cast<CreativeType>(_currentIndex));
    ChangeSkybox(data);
    ChangeFog(data);
    ChangeLight(data);
}

void CreativeController::ChangeCreativeData(CreativeType creativeType) {
    _currentIndex = static_cast<int>(creativeType);
    ChangeProperties(Look(creativeType));
    // Written after every aspect has been applied, so a look that throws on the way leaves no
    // entry in the log.
    engine::EventLog::Write("look_applied", {{"look", _currentIndex}});
}

void CreativeController::ChangeCreativeData() {
    _currentIndex += 1;
    // Wraps by count, so stepping relies on look numbers running from 0 without gaps: with four
    // looks, 3 steps to 4 and returns to 0.
    if (_currentIndex >= static_cast<int>(_creativeDictionary.size())) _currentIndex = 0;
    ChangeCreativeData(static_cast<CreativeType>(_currentIndex));
}

bool CreativeController::HasLook(int look) const {
    const auto found = _creativeDictionary.find(static_cast<CreativeType>(look));
    // A key holding a null look counts as not registered, the same rule RegisteredLooks and Look
    // follow.
    return found != _creativeDictionary.end() && found->second != nullptr;
}

std::vector<int> CreativeController::RegisteredLooks() const {
    std::vector<int> looks;
    for (const auto& [type, look] : _creativeDictionary)
        if (look) looks.push_back(static_cast<int>(type));
    // Sorted here so that callers and the error text do not depend on the dictionary's iteration
    // order.
    std::sort(looks.begin(), looks.end());
    return looks;
}

void CreativeController::FailEntry(const DictionarySource& source, const char* field,
                                   const std::string& problem) const {
    // The three dictionaries come from one component entry: any of them tells the file.
    const DictionarySource* const sources[] = {&source, &_creativeDictionary, &_creativeSeaDictionary,
                                               &_creativeBuildingDictionary};
    // The failing dictionary is asked first. One that was never read has an empty file name, and
    // then the first of the others with a file supplies the location; if none has one, the message
    // falls back to this object's path.
    const DictionarySource* known = &source;
    for (const DictionarySource* candidate : sources) {
        if (candidate->file.empty()) continue;
        known = candidate;
        break;
    }
    const std::string where = known->file.empty() ? Object().Path() : known->file + ": " + known->objectPath;
    throw engine::DataError(where + ": CreativeController." + field + ": " + problem);
}

// The reference points into data owned by the dictionary's shared pointer, so it must not be kept
// beyond that entry. With looks 0, 1 and 3 registered, asking for 2 reports "no look registered
// under 2 (it holds 0, 1, 3)".
const CreativePropertyData& CreativeController::Look(CreativeType creativeType) const {
    const auto found = _creativeDictionary.find(creativeType);
    if (found == _creativeDictionary.end() || !found->second) {
        std::string registered;
        for (int look : RegisteredLooks())
            registered += (registered.empty() ? "" : ", ") + std::to_string(look);
        FailEntry(_creativeDictionary, "_creativeDictionary",
                  "no look registered under " + std::to_string(static_cast<int>(creativeType)) +
                      (registered.empty() ? " (it holds none)" : " (it holds " + registered + ")"));
    }
    return *found->second;
}

// There is no rollback: if the sea or building step throws, the sky, fog and light of the new look
// are already in place.
void CreativeController::ChangeProperties(const CreativePropertyData& data) {
    ChangeSkybox(data);
    ChangeFog(data);
    ChangeLight(data);
    ChangeSea(data);
    ChangeBuilding(data);
}

void CreativeController::ChangeSkybox(const CreativePropertyData& data) {
    switch (data.CreativeSkyboxType()) {
        case CreativeSkyboxType::None:
            // Clears the material explicitly; otherwise the previous look's sky would remain.
            engine::RenderSettings::SetSkyMaterial(nullptr);
            return;
        case CreativeSkyboxType::Skybox:
            engine::RenderSettings::SetSkyMaterial(data.Skybox());
            return;
    }
    // Every named value returns inside the switch, so only a number cast from outside the
    // enumeration gets here. The other aspect switches end the same way.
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

void CreativeController::ChangeLight(const CreativePropertyData& data) {
    // Leaving early means the light of an earlier look carries over when stepping to one that
    // brings none.
    if (!data.Light()) return;
    const LookLight& light = *data.Light();
    engine::RenderSettings::SetAmbient(light._ambientSky, light._ambientGround);
    // The fog range travels with the light data, so it is set even when the look's fog is off, and
    // ChangeFog touches only the switch and the colour.
    engine::RenderSettings::SetFogRange(light._fogStart, light._fogEnd);
    engine::Light* sun = engine::Light::Main();
    if (!sun) return;  // a scene without a sun: ambient and fog are still the look's
    sun->SetColor(light._sunColor);
    sun->SetIntensity(light._sunIntensity);
    sun->Object().GetTransform().SetRotation(engine::QuatFromEulerDegrees(light._sunAngles));
}

void CreativeController::ChangeSea(const CreativePropertyData& data) {
    // Hiding comes first so that None needs no further work and a sea left from the previous look
    // cannot stay visible.
    DisableAllSea();
    switch (data.CreativeSeaType()) {
        case CreativeSeaType::None:
            return;
        case CreativeSeaType::Sea: {
            const auto found = _creativeSeaDictionary.find(CreativeSeaType::Sea);
            // A missing key and a reference that resolves to nothing both become null and are
            // reported as the same error.
            WaterSurface* sea = found == _creativeSeaDictionary.end() ? nullptr : found->second.Get();
            if (!sea)
                FailEntry(_creativeSeaDictionary, "_creativeSeaDictionary", "no sea object under Sea (1)");
            sea->Object().SetActive(true);
            // A sea without a renderer is still shown; just the material change is skipped.
            if (engine::Renderable* renderer = sea->Renderer()) renderer->SetMaterial(data.SeaMaterial());
            return;
        }
    }
    throw std::out_of_range("CreativeSeaType " + std::to_string(static_cast<int>(data.CreativeSeaType())));
}

void CreativeController::ChangeBuilding(const CreativePropertyData& data) {
    // Hiding every set before showing one also settles shared objects: a building listed in both
    // sets ends up visible, because the showing comes last.
    DisableAllBuildings();
    const CreativeBuildingType type = data.CreativeBuildingType();
    switch (type) {
        case CreativeBuildingType::None:
            return;
        case CreativeBuildingType::Building1:
        case CreativeBuildingType::Building2: {
            // Only the key is required. A registered set with an empty list shows nothing and
            // raises no error.
            const auto found = _creativeBuildingDictionary.find(type);
            if (found == _creativeBuildingDictionary.end())
                FailEntry(_creativeBuildingDictionary, "_creativeBuildingDictionary",
                          "no building set under " + std::to_string(static_cast<int>(type)));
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
        // References that no longer resolve are passed over, so one lost building does not stop
        // the rest of its set from switching.
        if (engine::SceneObject* object = building.Get()) object->SetActive(state);
    }
}

void CreativeController::DisableAllSea() {
    // Goes through every entry, not just the one under Sea, so objects registered under other keys
    // are hidden too.
    for (const auto& [type, sea] : _creativeSeaDictionary) {
        if (WaterSurface* surface = sea.Get()) surface->Object().SetActive(false);
    }
}
