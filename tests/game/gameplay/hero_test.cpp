// The hero steps up behind the level's ball, so the push meets it.
#include <gtest/gtest.h>

#include <string>

#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/hero_skill_controller.h"

namespace {

// Loads a tilted run with a ball and a hero, runs one frame and checks where HeroSkillController
// has put the hero. Positions are compared in the run's own space, so its 12 degree tilt drops out
// of the expected numbers. The last test checks PushSpot on plain numbers, with no scene.
class HeroTest : public GameplayFixture {
protected:
    engine::SceneObject& Level(float standBehind) {
        return Load(
            R"({"objects": [{"name": "Level", "children": [{"name": "Run", "transform": {"rotation": [-12, 0, 0]},
          "children": [
            {"name": "Ball", "layer": "Ball", "transform": {"position": [0.5, 0.52, 1.0]},
             "components": [{"type": "RigidBody", "isKinematic": true},
                            {"type": "Collider", "shape": "sphere", "radius": 0.5},
                            {"type": "SnowballMoveController", "DirectionSpeed": 10, "_yzVector": [0, 0, 0]}]},
            {"name": "Hero", "transform": {"position": [-1, 0, 2.3]},
             "components": [{"type": "HeroSkillController", "_standBehindBall": )" +
            std::to_string(standBehind) + "}]}]}]}]}");
    }
};

TEST_F(HeroTest, TheHeroStandsBehindTheBallUpTheRunFacingDownIt) {
    engine::SceneObject& level = Level(1.0f);
    Frames(1);
    const engine::Transform& hero = level.FindDescendant("Run/Hero")->GetTransform();
    // With the ball at (0.5, 0.52, 1.0) and radius 0.5, x is kept, y drops to 0.52 - 0.5 = 0.02
    // and z grows to 1.0 + 1.0 = 2.0.
    EXPECT_NEAR(glm::length(hero.LocalPosition() - glm::vec3(0.5f, 0.02f, 2.0f)), 0.0f, 1e-4f);
    const glm::vec3 facing = hero.LocalRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::length(facing - glm::vec3(0, 0, -1)), 0.0f, 1e-4f) << "its push leans down the run";
}

TEST_F(HeroTest, WithNoDistanceSetTheHeroStaysWhereTheLevelPutIt) {
    engine::SceneObject& level = Level(0.0f);
    Frames(1);
    const engine::Transform& hero = level.FindDescendant("Run/Hero")->GetTransform();
    // Zero leaves the hero alone; it does not mean a spot right under the ball.
    EXPECT_EQ(hero.LocalPosition(), glm::vec3(-1, 0, 2.3f));
}

TEST(HeroPushSpot, FeetOnTheGroundUnderTheBallBehindIt) {
    EXPECT_EQ(HeroSkillController::PushSpot({2, 1.5f, -3}, 1.5f, 2.0f), glm::vec3(2, 0, -1));
    // The last argument shifts the spot sideways: x = 2 - 0.5 = 1.5.
    EXPECT_EQ(HeroSkillController::PushSpot({2, 1.5f, -3}, 1.5f, 2.0f, -0.5f), glm::vec3(1.5f, 0, -1));
}

}  // namespace
