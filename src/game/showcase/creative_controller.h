#pragma once
// Dresses the scene in one of the four looks: the sky material, the fog, the light (sun,
// ambient and fog range, for a look that brings one), the sea and exactly one building set
// (or none). Picks a look at random when it is created, and
// can step through the looks in order or jump to one.
// Responsible for: the order in which a look's aspects apply (sky, fog, light, sea, buildings),
// hiding every sea object and building set before showing the look's own, and
// remembering which look was applied last.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "game/flow/serialized_dictionary.h"
#include "game/showcase/creative_property_data.h"
#include "game/showcase/creative_type.h"
#include "game/showcase/water_surface.h"

class CreativeController : public engine::Component {
public:
    // Where a dictionary was read: lets a missing entry, found only when a look applies, be
    // reported as the data error it is, with the scene file and object.
    struct DictionarySource {
        std::string file;        // "Scenes/Main.json"; empty for a controller made in code
        std::string objectPath;  // "/Showcase"
    };
    // One building set: the objects shown together when a look names the set.
    struct BuildingStruct {
        std::vector<engine::Ref<engine::SceneObject>> Buildings;
        static void Describe(engine::Describer<BuildingStruct>& d) {
            d.Field("Buildings", &BuildingStruct::Buildings);
        }
    };
    class CreativeDictionary
        : public SerializedDictionary<CreativeType, std::shared_ptr<CreativePropertyData>>,
          public DictionarySource {};
    class CreativeSeaDictionary : public SerializedDictionary<CreativeSeaType, engine::Ref<WaterSurface>>,
                                  public DictionarySource {};
    class CreativeBuildingDictionary : public SerializedDictionary<CreativeBuildingType, BuildingStruct>,
                                       public DictionarySource {};

    static void Describe(engine::Describer<CreativeController>& d);

    // Applies the look registered under `creativeType` and remembers it. Throws engine::DataError
    // (scene file, object, dictionary) when the look, or the sea object or building set it needs,
    // is not registered; std::out_of_range when a field of a look made in code is outside its
    // enumeration (look files are checked when they load).
    void ChangeCreativeData(CreativeType creativeType);
    // Steps to the next look, from the last back to Gameplay (by the number of registered looks).
    void ChangeCreativeData();

    // Puts the sky, fog and light (sun, ambient, fog range) of the look applied last over the
    // scene's settings, a level's theme included; the sea and buildings stay as they are.
    // Cheap: a few global values. A look without a light leaves the light as it is.
    void HoldAtmosphere();

    int CurrentIndex() const { return _currentIndex; }  // the CreativeType value applied last
    std::size_t LookCount() const { return _creativeDictionary.size(); }
    bool HasLook(int look) const;              // a look is registered under this number
    std::vector<int> RegisteredLooks() const;  // their numbers, ascending

protected:
    void OnCreated() override;  // applies a look drawn uniformly from the four
    void OnStarted() override;  // puts the look's sky, fog and light back over the scene's own

private:
    void ChangeProperties(const CreativePropertyData& data);
    void ChangeSkybox(const CreativePropertyData& data);
    void ChangeFog(const CreativePropertyData& data);
    void ChangeLight(const CreativePropertyData& data);  // a look without a light changes nothing
    void ChangeSea(const CreativePropertyData& data);
    void ChangeBuilding(const CreativePropertyData& data);
    void DisableAllBuildings();
    void ToggleBuildingsInStruct(bool state, const BuildingStruct& buildingStruct);
    void DisableAllSea();
    const CreativePropertyData& Look(CreativeType creativeType) const;  // throws engine::DataError
    // Throws engine::DataError: "<file>: <object>: CreativeController.<field>: <problem>".
    [[noreturn]] void FailEntry(const DictionarySource& source, const char* field,
                                const std::string& problem) const;

    CreativeDictionary _creativeDictionary;
    CreativeSeaDictionary _creativeSeaDictionary;
    CreativeBuildingDictionary _creativeBuildingDictionary;
    int _currentIndex = 0;
};

// ---- Reading the dictionaries ----
// Each is read as any serialised dictionary, remembering the file and object it came from.

template <class Dictionary>
struct SourcedDictionaryTraits {
    static void Read(const nlohmann::json& j, Dictionary& out, engine::ReadContext& ctx) {
        out.file = ctx.file;
        out.objectPath = ctx.objectPath;
        using Map = SerializedDictionary<typename Dictionary::key_type, typename Dictionary::mapped_type>;
        engine::FieldTraits<Map>::Read(j, static_cast<Map&>(out), ctx);
    }
};

namespace engine {
template <>
struct FieldTraits<CreativeController::CreativeDictionary>
    : SourcedDictionaryTraits<CreativeController::CreativeDictionary> {};
template <>
struct FieldTraits<CreativeController::CreativeSeaDictionary>
    : SourcedDictionaryTraits<CreativeController::CreativeSeaDictionary> {};
template <>
struct FieldTraits<CreativeController::CreativeBuildingDictionary>
    : SourcedDictionaryTraits<CreativeController::CreativeBuildingDictionary> {};
}  // namespace engine
