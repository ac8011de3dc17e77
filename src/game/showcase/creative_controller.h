#pragma once
// Dresses the scene in one of the four looks: the sky material, the fog, the sea and
// exactly one building set (or none). Picks a look at random when it is created, and
// can step through the looks in order or jump to one.
// Responsible for: the order in which a look's aspects apply (sky, fog, sea, buildings),
// hiding every sea object and building set before showing the look's own, and
// remembering which look was applied last.
#include <memory>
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
    // One building set: the objects shown together when a look names the set.
    struct BuildingStruct {
        std::vector<engine::Ref<engine::SceneObject>> Buildings;
        static void Describe(engine::Describer<BuildingStruct>& d) {
            d.Field("Buildings", &BuildingStruct::Buildings);
        }
    };
    class CreativeDictionary
        : public SerializedDictionary<CreativeType, std::shared_ptr<CreativePropertyData>> {};
    class CreativeSeaDictionary : public SerializedDictionary<CreativeSeaType, engine::Ref<WaterSurface>> {};
    class CreativeBuildingDictionary : public SerializedDictionary<CreativeBuildingType, BuildingStruct> {};

    static void Describe(engine::Describer<CreativeController>& d);

    // Applies the look registered under `creativeType` and remembers it; throws std::out_of_range
    // when no look is registered under it or a field of the look is outside its enumeration.
    void ChangeCreativeData(CreativeType creativeType);
    // Steps to the next look, from the last back to Gameplay (by the number of registered looks).
    void ChangeCreativeData();

    int CurrentIndex() const { return _currentIndex; }  // the CreativeType value applied last
    std::size_t LookCount() const { return _creativeDictionary.size(); }

protected:
    void OnCreated() override;  // applies a look drawn uniformly from the four
    void OnStarted() override;  // puts the look's sky and fog back over the scene's RenderSettings

private:
    void ChangeProperties(const CreativePropertyData& data);
    void ChangeSkybox(const CreativePropertyData& data);
    void ChangeFog(const CreativePropertyData& data);
    void ChangeSea(const CreativePropertyData& data);
    void ChangeBuilding(const CreativePropertyData& data);
    void DisableAllBuildings();
    void ToggleBuildingsInStruct(bool state, const BuildingStruct& buildingStruct);
    void DisableAllSea();
    const CreativePropertyData& Look(CreativeType creativeType) const;  // throws std::out_of_range

    CreativeDictionary _creativeDictionary;
    CreativeSeaDictionary _creativeSeaDictionary;
    CreativeBuildingDictionary _creativeBuildingDictionary;
    int _currentIndex = 0;
};
