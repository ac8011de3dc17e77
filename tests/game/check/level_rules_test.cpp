// The level rules on a small built level: each view aimed at the ball, and a zone on the way down
// that brings in the end view. The shipped pieces, ball and finish area, so the rules see what
// a designer places.
#include "game/check/level_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/check_report.h"
#include "game/gameplay/gameplay_fixture.h"

namespace {

using nlohmann::json;

// Two pieces, the ball, the end zone, the finish area and the three views, as the shipped
// levels have them.
json Level() {
    return json::parse(R"({"objects": [{"name": "Level", "components": [{"type": "LevelBase"}], "children": [
      {"name": "Run", "id": "run", "transform": {"rotation": [-12, 0, 0]}, "children": [
        {"template": "Templates/Ball", "id": "ball", "name": "Snowball", "transform": {"position": [0, 0.52, 1]}},
        {"template": "Templates/GroundPiece", "name": "Ground1", "transform": {"position": [0, 0, -20]}},
        {"template": "Templates/GroundPiece", "name": "Ground2", "transform": {"position": [0, 0, -60]}},
        {"template": "Templates/EndCamZone", "name": "EndCamZone", "transform": {"position": [0, 0, -66]}}]},
      {"template": "Templates/FinishArea", "name": "FinishArea", "transform": {"position": [0, -16.633, -78.252]}},
      {"name": "StartCamera", "id": "startCam", "components": [{"type": "VirtualCamera", "lookAt": "@ball"}]},
      {"name": "PlayerCamera", "id": "playerCam", "components": [
        {"type": "VirtualCamera", "follow": "@ball", "lookAt": "@ball"},
        {"type": "CameraFollow", "followOffset": [0, 4.2, 10]}]},
      {"name": "EndCamera", "id": "endCam", "components": [
        {"type": "VirtualCamera", "follow": "@ball", "lookAt": "@ball"},
        {"type": "CameraFollow", "followOffset": [4, 7.5, 12]}]},
      {"name": "Cameras", "components": [{"type": "CameraController", "_cameraDictionary": {
        "keyData": [0, 1, 2], "valueData": ["@playerCam", "@startCam", "@endCam"]}}]}
    ]}]})");
}

json& Named(json& list, const std::string& name) {
    for (json& o : list)
        if (o.value("name", "") == name) return o;
    ADD_FAILURE() << "the fixture has no object " << name;
    return list;
}

json& Root(json& level) {
    return level["objects"][0];
}

json& View(json& level, const std::string& name) {
    return Named(Root(level)["children"], name)["components"][0];
}

struct RuleCase {
    const char* name;
    std::function<void(json&)> edit;
    std::vector<std::string> errors;  // every error line the rules report, in order
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class LevelRulesCase : public GameplayFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(LevelRulesCase, ReportsExactlyTheBrokenRules) {
    const RuleCase& c = GetParam();
    json level = Level();
    c.edit(level);
    engine::SceneObject& root =
        *engine::SceneLoader::LoadDocument(world, level, "Levels/Level_Test.json").front();
    // Checked as built, before any frame: a frame would get the pieces' splat maps ready, which
    // needs a GL context this world does not have, and the rules read nothing a frame changes.
    engine::CheckReport report;
    LevelRules::Check("Levels/Level_Test.json", root, report);
    std::vector<std::string> errors;
    for (const engine::CheckReport::Problem& p : report.Problems()) errors.push_back(p.Line());
    EXPECT_EQ(errors, c.errors);
}

const RuleCase kRuleCases[] = {
    {"a sound level", [](json&) {}, {}},
    {"a view that looks away",
     [](json& l) { View(l, "PlayerCamera")["lookAt"] = "@run"; },
     {"error: Levels/Level_Test.json: /Level/PlayerCamera: VirtualCamera.lookAt: the Player camera does not "
      "look at the ball (/Level/Run/Snowball)"}},
    {"a start view with nothing to look at",
     [](json& l) { View(l, "StartCamera").erase("lookAt"); },
     {"error: Levels/Level_Test.json: /Level/StartCamera: VirtualCamera.lookAt: the Start camera does not "
      "look at the ball (/Level/Run/Snowball)"}},
    {"an end view that stays behind",
     [](json& l) { View(l, "EndCamera").erase("follow"); },
     {"error: Levels/Level_Test.json: /Level/EndCamera: VirtualCamera.follow: the End camera does not follow "
      "the ball (/Level/Run/Snowball): the ball rolls out of its view"}},
    {"a follow without the component that moves the view",
     [](json& l) { Named(Root(l)["children"], "PlayerCamera")["components"].erase(1); },
     {"error: Levels/Level_Test.json: /Level/PlayerCamera: CameraFollow: the Player camera follows the ball "
      "without a CameraFollow: it never moves"}},
    {"no zone that brings in the end view",
     [](json& l) {
         json& run = Named(Root(l)["children"], "Run")["children"];
         run.erase(run.size() - 1);
     },
     {"error: Levels/Level_Test.json: /Level: EndCam: no EndCam zone between the ball (z 0.9) and the finish "
      "line (z -125.5): the end camera is never shown"}},
    {"the end zone beyond the finish line",
     [](json& l) {
         Named(Named(Root(l)["children"], "Run")["children"], "EndCamZone")["transform"]["position"] = {0, 0,
                                                                                                        -135};
     },
     {"error: Levels/Level_Test.json: /Level: EndCam: no EndCam zone between the ball (z 0.9) and the finish "
      "line (z -125.5): the end camera is never shown"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, LevelRulesCase, ::testing::ValuesIn(kRuleCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
