// The checker's view of a level from above: the ground across the lane at a point of the run,
// what hazards leave of it, and whether a zone lies over the ground at all.
#include "game/check/lane_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/check/level_rules.h"
#include "game/gameplay/gameplay_fixture.h"

namespace {

// A lane of two pieces, 16 wide, from z 0 down to z -80, tilted like the shipped runs.
std::string Level(const std::string& zones) {
    // The raw string stays open after the Bank entry so that `zones` can be spliced into the Run's
    // children; the closing brackets follow it. `zones` is therefore either empty or text that
    // begins with a comma. The pieces are centred at z -20 and -60 and each is 40 long, so they
    // meet at -40. The Bank spans x 8.0 to 9.2, touches the lane's edge and has no Ground layer.
    return R"({"objects": [{"name": "Level", "children": [{"name": "Run", "transform": {"rotation": [-12, 0, 0]},
      "children": [
        {"name": "G1", "layer": "Ground", "transform": {"position": [0, 0, -20]},
         "components": [{"type": "Collider", "shape": "box", "size": [16, 1, 40]}]},
        {"name": "G2", "layer": "Ground", "transform": {"position": [0, 0, -60]},
         "components": [{"type": "Collider", "shape": "box", "size": [16, 1, 40]}]},
        {"name": "Bank", "transform": {"position": [8.6, 0.8, -20]},
         "components": [{"type": "Collider", "shape": "box", "size": [1.2, 1.6, 40]}]})" +
           zones + "]}]}]}";
}

// The leading comma lets several zones be joined with `+` and appended after the Bank. `transform`
// is a whole JSON object, while `shape` is bare members that land inside the collider.
std::string Zone(const std::string& tag, const std::string& transform, const std::string& shape) {
    return R"(, {"name": "Z", "tag": ")" + tag + R"(", "transform": )" + transform +
           R"(, "components": [{"type": "Collider", "isTrigger": true, )" + shape + "}]}";
}

using Spans = std::vector<std::pair<float, float>>;

struct FreeCase {
    const char* name;
    std::string zones;
    float z;
    // Expected free stretches in x, from left to right; an empty list means nothing is free at
    // this z.
    Spans free;
};

void PrintTo(const FreeCase& c, std::ostream* out) {
    *out << c.name;
}

class LaneMapFree : public GameplayFixture, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(LaneMapFree, HazardsCutTheGroundAcrossTheLane) {
    const FreeCase& c = GetParam();
    engine::SceneObject& root = Load(Level(c.zones));
    const LaneMap lane(root, LevelRules::ZoneTags(), LevelRules::HazardTags());
    const std::vector<LaneMap::Span> free = lane.FreeAt(c.z);
    // Fatal on purpose: the loop below indexes both lists and would read past the shorter one.
    ASSERT_EQ(free.size(), c.free.size());
    for (std::size_t i = 0; i < free.size(); ++i) {
        EXPECT_NEAR(free[i].min, c.free[i].first, 0.01f) << i;
        EXPECT_NEAR(free[i].max, c.free[i].second, 0.01f) << i;
    }
}

const std::string kBox5 = R"("shape": "box", "size": [5, 3, 5])";

// The sampled z is a world coordinate: a zone at -30 along the tilted run lies at -30 · cos 12°,
// about -29.3. A 5-wide box at x 0 takes -2.5 to 2.5; scaled by 4 it is 20 wide and covers the
// lane's 16. The turned box has its 10-unit side across the lane, so around x 3 it takes -2 to 8
// and leaves -8 to -2.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaneMapFree,
    ::testing::Values(FreeCase{"NoHazardLeavesTheWholeLane", "", -20.0f, {{-8, 8}}},
                      FreeCase{"ABankIsNoGround", "", -5.0f, {{-8, 8}}},
                      FreeCase{"LavaInTheMiddleLeavesBothSides",
                               Zone("Lava", R"({"position": [0, 0, -30]})", kBox5),
                               -29.3f,
                               {{-8, -2.5}, {2.5, 8}}},
                      FreeCase{"LavaElsewhereAlongTheRunLeavesItFree",
                               Zone("Lava", R"({"position": [0, 0, -30]})", kBox5),
                               -10.0f,
                               {{-8, 8}}},
                      FreeCase{"AStretchedHazardClosesTheLane",
                               Zone("Fire", R"({"position": [0, 0, -30], "scale": [4, 1, 1]})", kBox5),
                               -29.3f,
                               {}},
                      FreeCase{"ATurnedHazardIsMeasuredInTheWorld",
                               Zone("Obstacle", R"({"position": [3, 0, -30], "rotation": [0, 90, 0]})",
                                    R"("shape": "box", "size": [2, 3, 10])"),
                               -29.3f,
                               {{-8, -2}}},
                      FreeCase{"AnIcePatchIsNoHazard",
                               Zone("Ice", R"({"position": [0, 0, -30], "scale": [4, 1, 1]})", kBox5),
                               -29.3f,
                               {{-8, 8}}},
                      FreeCase{"BeyondTheGroundThereIsNothing", "", -90.0f, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class LaneMapTest : public GameplayFixture {};

// The Ice box spans x 37.5 to 42.5, clear of the ground that ends at 8. The Speed box spans 6.5 to
// 11.5, so its centre is off the ground while its edge still lies over it.
TEST_F(LaneMapTest, AZoneBesideTheGroundDoesNotOverlapItAndOneAtItsEdgeDoes) {
    engine::SceneObject& root = Load(Level(Zone("Ice", R"({"position": [40, 0, -30]})", kBox5) +
                                           Zone("Speed", R"({"position": [9, 0, -30]})", kBox5)));
    const LaneMap lane(root, LevelRules::ZoneTags(), LevelRules::HazardTags());
    ASSERT_EQ(lane.Zones().size(), 2u);
    EXPECT_FALSE(lane.Overlaps(lane.Zones()[0]));
    EXPECT_TRUE(lane.Overlaps(lane.Zones()[1]));
    EXPECT_EQ(lane.Hazards().size(), 0u);
    const std::optional<LaneMap::Span> extent = lane.GroundExtent();
    ASSERT_TRUE(extent);
    // The tilt shortens the 80 units along the run and the pieces' thickness widens them a little.
    EXPECT_NEAR(extent->min, -80.0f * std::cos(glm::radians(12.0f)), 0.2f);
    // Tilting the pieces' half thickness of 0.5 moves the ends by 0.5 · sin 12°, about 0.1, which
    // the tolerance of 0.2 takes in at both ends.
    EXPECT_NEAR(extent->max, 0.0f, 0.2f);
}

}  // namespace
