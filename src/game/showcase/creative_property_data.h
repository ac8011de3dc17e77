#pragma once
// One scene look, authored as a file under assets/Looks: a sky material, fog with its
// colour, the sea with its material, and a building set. Read-only once loaded.
//
//   {"version": 1, "_creativeSkyboxType": 1, "_skybox": "Materials/SkySunset",
//    "_creativeFogType": 1, "_fogColor": "#F2C9A8", "_creativeSeaType": 0,
//    "_seaMaterial": null, "_creativeBuildingType": 1}
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/color.h"
#include "engine/data/type_description.h"
#include "engine/render/material.h"
#include "game/showcase/creative_building_type.h"
#include "game/showcase/creative_fog_type.h"
#include "game/showcase/creative_sea_type.h"
#include "game/showcase/creative_skybox_type.h"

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
};
