/*
 * Checks the wave clock of a water surface by loading a one-object scene, stepping the world and
 * reading the clock back from the component and from the material it draws with. The cases cover
 * speed, a swapped material, the wrap and a paused game.
 */
#include "game/showcase/water_surface.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "showcase_fixture.h"

namespace showcase_test {
namespace {

class WaterSurfaceTest : public ShowcaseFixture {
protected:
    WaterSurface& LoadWater(float speed) {
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [{"name": "Sea", "components": [
            {"type": "MeshInstance", "mesh": "plane", "material": "Materials/SeaAuthored"},
            {"type": "WaterSurface"}]}]})");
        // Index 1 is the WaterSurface entry in the scene above, so the order of the components
        // matters.
        scene["objects"][0]["components"][1]["_waveSpeed"] = speed;
        return *world.Load(scene).front()->Get<WaterSurface>();
    }
};

TEST_F(WaterSurfaceTest, TheWaveClockRunsOnGameTimeAtItsSpeedAndReachesTheMaterial) {
    WaterSurface& water = LoadWater(2.0f);
    world.Step(60);
    EXPECT_NEAR(water.WaveSeconds(), 2.0f, 1e-3f);
    // The fallback of -1 makes a property that was never set fail the comparison.
    EXPECT_FLOAT_EQ(materials["SeaAuthored"]->GetFloat(WaterSurface::kTimeProperty, -1.0f),
                    water.WaveSeconds());
}

TEST_F(WaterSurfaceTest, AMaterialPutOnTheSeaGetsTheClockFromTheNextFrame) {
    WaterSurface& water = LoadWater(1.0f);
    world.Step(30);
    water.Renderer()->SetMaterial(materials["SeaA"]);
    world.Step();
    EXPECT_FLOAT_EQ(materials["SeaA"]->GetFloat(WaterSurface::kTimeProperty, -1.0f), water.WaveSeconds());
    // 31 steps of 1/60 s at speed 1 give about 0.52, so swapping the material did not restart the
    // clock.
    EXPECT_GT(water.WaveSeconds(), 0.5f);
}

TEST_F(WaterSurfaceTest, TheClockWrapsAtTwentyPiWhereEveryWaveIsBackInPhase) {
    WaterSurface& water = LoadWater(10.0f);
    world.Step(420);  // 70 s of waves
    const float wrap = 20.0f * 3.14159265f;
    EXPECT_LT(water.WaveSeconds(), wrap);
    // 420 steps are 7 s, times speed 10 is 70; less one wrap of about 62.83 that leaves about
    // 7.17.
    EXPECT_NEAR(water.WaveSeconds(), 70.0f - wrap, 1e-2f);
}

TEST_F(WaterSurfaceTest, ThePausedGameFreezesTheWaves) {
    WaterSurface& water = LoadWater(1.0f);
    world.Step(10);
    const float before = water.WaveSeconds();
    world.World().GetClock().SetScale(0.0f);
    world.Step(30);
    EXPECT_FLOAT_EQ(water.WaveSeconds(), before);
}

}  // namespace
}  // namespace showcase_test
