#pragma once
// One scene look, authored as a file under assets/Looks: a sky material, fog with its
// colour, the sea with its material, and a building set. Read-only once loaded.
//
//   {"version": 1, "_creativeSkyboxType": 1, "_skybox": "Materials/SkySunset",
//    "_creativeFogType": 1, "_fogColor": "#F2C9A8", "_creativeSeaType": 0,
//    "_seaMaterial": null, "_creativeBuildingType": 1,
//    "_light": {"_sunColor": "#FFB070", "_sunIntensity": 0.9, "_sunAngles": [14, 150, 0],
//               "_ambientSky": "#C89080", "_ambientGround": "#6A4A50", "_fogStart": 30, "_fogEnd": 150}}
//
// `_light` is optional: a look without one leaves the sun, ambient and fog range as they are.
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/color.h"
#include "engine/data/type_description.h"
#include "engine/render/material.h"
#include "game/showcase/creative_building_type.h"
#include "game/showcase/creative_fog_type.h"
#include "game/showcase/creative_sea_type.h"
#include "game/showcase/creative_skybox_type.h"

// The light a look brings: the sun's colour, strength and direction, the ambient hemisphere
// and the fog's range. Every field of a look file's `_light` must be given.
struct LookLight {
    engine::Color _sunColor = engine::Color::White();
    float _sunIntensity = 1.0f;
    glm::vec3 _sunAngles{50.0f, 150.0f, 0.0f};  // Euler degrees of the sun's transform
    engine::Color _ambientSky = engine::Color::White();
    engine::Color _ambientGround = engine::Color::White();
    float _fogStart = 40.0f;
    float _fogEnd = 170.0f;

    static void Describe(engine::Describer<LookLight>& d);
};

class CreativePropertyData {
public:
    CreativePropertyData() = default;
    // A look made in code (tools and tests); values are taken as given, in or out of range.
    CreativePropertyData(::CreativeSkyboxType skyboxType, std::shared_ptr<engine::Material> skybox,
                         ::CreativeFogType fogType, engine::Color fogColor, ::CreativeSeaType seaType,
                         std::shared_ptr<engine::Material> seaMaterial, ::CreativeBuildingType buildingType);

    // The read-only properties carry the field names without the underscore; the enumeration
    // types are written with :: inside the class, where these names hide them.
    ::CreativeSkyboxType CreativeSkyboxType() const { return _creativeSkyboxType; }
    const std::shared_ptr<engine::Material>& Skybox() const { return _skybox; }  // may be null
    ::CreativeFogType CreativeFogType() const { return _creativeFogType; }
    const engine::Color& FogColor() const { return _fogColor; }
    ::CreativeSeaType CreativeSeaType() const { return _creativeSeaType; }
    const std::shared_ptr<engine::Material>& SeaMaterial() const { return _seaMaterial; }  // may be null
    ::CreativeBuildingType CreativeBuildingType() const { return _creativeBuildingType; }
    const std::optional<LookLight>& Light() const { return _light; }  // empty: the light stays as it is
    void SetLight(std::optional<LookLight> light) { _light = std::move(light); }  // for looks made in code

    static void Describe(engine::Describer<CreativePropertyData>& d);

    // Builds a look from its JSON; throws engine::DataError naming `fileName` and the field for a
    // wrong type, an unknown field, an enumeration value out of range, or a material that is missing
    // or cannot be loaded. No other exception leaves it.
    static std::shared_ptr<CreativePropertyData> FromJson(const nlohmann::json& json,
                                                          const std::string& fileName);
    // Loads "Looks/Name(.json)" through Resources (cached).
    static std::shared_ptr<CreativePropertyData> Load(const std::string& relativePath);
    static void RegisterLoader();  // lets fields of type shared_ptr<CreativePropertyData> name "Looks/Name"

private:
    void Validate(engine::ReadContext& ctx) const;

    ::CreativeSkyboxType _creativeSkyboxType = ::CreativeSkyboxType::None;
    std::shared_ptr<engine::Material> _skybox;
    ::CreativeFogType _creativeFogType = ::CreativeFogType::None;
    engine::Color _fogColor = engine::Color::White();
    ::CreativeSeaType _creativeSeaType = ::CreativeSeaType::None;
    std::shared_ptr<engine::Material> _seaMaterial;
    ::CreativeBuildingType _creativeBuildingType = ::CreativeBuildingType::None;
    std::optional<LookLight> _light;
};

namespace engine {
// A look's `_light` object, read field by field; every field is required, so a look never
// mixes its own sun with a half-remembered one.
template <>
struct FieldTraits<std::optional<LookLight>> {
    static void Read(const nlohmann::json& j, std::optional<LookLight>& out, ReadContext& ctx);
};
}  // namespace engine
