// The effect clock of animated surfaces: game time handed to every material its object and
// children draw with, once per frame, whatever number of zones share a material.
#include "game/showcase/material_clock.h"

#include <gtest/gtest.h>

#include "showcase_fixture.h"

namespace showcase_test {
namespace {

class MaterialClockTest : public ShowcaseFixture {
protected:
    void SetUp() override {
        ShowcaseFixture::SetUp();
        for (const char* name : {"Pool", "Flame"}) {
            materials[name] = Marker();
            engine::Resources::Provide<engine::Material>(std::string("Materials/") + name, materials[name]);
        }
    }

    // A hazard: the pool on its root, a flame on a child; `clocks` copies share the materials.
    void LoadHazards(int clocks) {
        nlohmann::json scene = {{"objects", nlohmann::json::array()}};
        for (int i = 0; i < clocks; ++i) {
            scene["objects"].push_back(nlohmann::json::parse(R"({"name": "Lava", "components": [
                {"type": "MeshInstance", "mesh": "plane", "material": "Materials/Pool"},
                {"type": "MaterialClock"}],
                "children": [{"name": "Flame", "components": [
                    {"type": "MeshInstance", "mesh": "plane", "material": "Materials/Flame"}]}]})"));
        }
        world.Load(scene);
    }

    float Clock(const char* material) const {
        return materials.at(material)->GetFloat(MaterialClock::kTimeProperty, -1.0f);
    }
};

TEST_F(MaterialClockTest, TheObjectsAndItsChildrensMaterialsFollowGameTime) {
    LoadHazards(1);
    world.Step(60);
    EXPECT_NEAR(Clock("Pool"), 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(Clock("Flame"), Clock("Pool"));
}

TEST_F(MaterialClockTest, ZonesSharingAMaterialDoNotRunItFaster) {
    LoadHazards(3);
    world.Step(60);
    EXPECT_NEAR(Clock("Pool"), 1.0f, 0.02f);
}

TEST_F(MaterialClockTest, ThePausedGameFreezesTheEffects) {
    LoadHazards(1);
    world.Step(10);
    const float before = Clock("Pool");
    world.World().GetClock().SetScale(0.0f);
    world.Step(30);
    EXPECT_FLOAT_EQ(Clock("Pool"), before);
}

}  // namespace
}  // namespace showcase_test
