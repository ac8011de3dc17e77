// The game's data for hints and pop-ups: what the scene files must hold for the hints to
// show, hide and let presses through, and for the no-internet pop-up to block every screen.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

// A missing file is reported here with its path but does not stop the call: EXPECT_TRUE only
// records the failure, and json::parse then throws on the unreadable stream, which ends the test.
json ReadAsset(const std::string& relative) {
    std::ifstream in(std::string(SNOWROLL_ASSETS) + "/" + relative);
    EXPECT_TRUE(in.good()) << relative;
    return json::parse(in);
}

// Returns the first component of that exact type, or null when there is none or the object has no
// "components" list. The pointer leads into `object`, so the caller must keep that json alive
// while using it.
const json* ComponentOf(const json& object, const std::string& type) {
    const auto list = object.find("components");
    if (list == object.end()) return nullptr;
    for (const json& c : *list) {
        if (c["type"] == type) return &c;
    }
    return nullptr;
}

// Visits an object before its children, depth first, and has no early exit: a visitor sees the
// whole tree even after it has found its match.
void Walk(const json& object, const std::function<void(const json&)>& visit) {
    visit(object);
    const auto children = object.find("children");
    if (children == object.end()) return;
    for (const json& child : *children) Walk(child, visit);
}

TEST(TutorialScene, EveryKindIsRegisteredWithAHintThatStartsHidden) {
    const json root = ReadAsset("Templates/UI/Tutorials.json")["objects"][0];
    const json* controller = ComponentOf(root, "TutorialController");
    ASSERT_NE(controller, nullptr);
    const json& keys = (*controller)["_tutorials"]["keyData"];
    const json& values = (*controller)["_tutorials"]["valueData"];
    // The order is pinned as well as the content, because the loop below pairs types[i] with
    // values[i] by index alone.
    ASSERT_EQ(keys, json::parse("[0, 1, 2]"));
    const char* types[] = {"TapTutorial", "SwipeTutorial", "DragTutorial"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(types[i]);
        // References are written with a leading "@", so "@tap" would become the bare id "tap" that
        // the objects carry.
        const std::string id = values[i].get<std::string>().substr(1);
        const json* hint = nullptr;
        Walk(root, [&](const json& o) {
            if (o.value("id", "") == id) hint = &o;
        });
        ASSERT_NE(hint, nullptr);
        EXPECT_NE(ComponentOf(*hint, types[i]), nullptr);
        // The default is true, so a hint that leaves "active" out fails here: the scene must say
        // false explicitly.
        EXPECT_EQ(hint->value("active", true), false);
    }
}

TEST(TutorialScene, NoHintPictureOrCaptionCatchesThePressItAsksFor) {
    const json root = ReadAsset("Templates/UI/Tutorials.json")["objects"][0];
    int graphics = 0;
    Walk(root, [&](const json& o) {
        for (const char* type : {"Image", "Label"}) {
            if (const json* g = ComponentOf(o, type)) {
                ++graphics;
                // The fallback differs by type: an Image without the field counts as catching
                // presses and fails, while a Label without it passes. A hand picture must
                // therefore set raycastTarget to false itself.
                EXPECT_EQ(g->value("raycastTarget", std::string(type) == "Image"), false)
                    << o.value("name", "");
            }
        }
    });
    EXPECT_EQ(graphics, 6);  // a hand and a caption per hint
}

TEST(TutorialScene, TheMainSceneDrawsTheHintsAndTheNoInternetPopUpWhereTheyMustBe) {
    const json scene = ReadAsset("Scenes/Main.json");
    const json* canvas = nullptr;
    for (const json& o : scene["objects"]) {
        if (o.value("name", "") == "Canvas") canvas = &o;
    }
    ASSERT_NE(canvas, nullptr);
    const json& children = (*canvas)["children"];
    // Gives the position among the canvas's direct children, or -1 when none matches; a later
    // child is drawn over an earlier one.
    auto indexOf = [&](const std::string& key, const std::string& value) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i].value(key, "") == value) return static_cast<int>(i);
        }
        return -1;
    };
    const int tutorials = indexOf("template", "Templates/UI/Tutorials");
    const int noInternet = indexOf("template", "Templates/UI/NoInternetPopUp");
    const int overlay = indexOf("name", "TransitionOverlay");
    ASSERT_GE(tutorials, 0);
    // Equality asks for direct neighbours, so nothing may be inserted between the two. A missing
    // overlay gives -1 - 1 = -2, which indexOf never returns, so that fails too.
    EXPECT_GT(tutorials, indexOf("id", "inputArea"));  // over the input area, which still gets the press
    // Blocks every screen and pop-up while the game is paused; only the fade goes over it.
    EXPECT_EQ(noInternet, overlay - 1);
}

TEST(TutorialScene, AtLeastOneLevelOfEachRootKindIsPlayed) {
    const json scene = ReadAsset("Scenes/Main.json");
    int named = 0, plain = 0;
    for (const json& o : scene["objects"]) {
        const json* controller = ComponentOf(o, "GameController");
        if (!controller) continue;
        for (const json& name : (*controller)["_levels"]) {
            const json level = ReadAsset("Levels/Level_" + name.get<std::string>() + ".json")["objects"][0];
            // The type is compared as an exact string, so a LevelName root adds to `named` and not
            // to `plain`.
            named += ComponentOf(level, "LevelName") ? 1 : 0;
            plain += ComponentOf(level, "LevelBase") ? 1 : 0;
        }
    }
    EXPECT_GE(named, 1);
    EXPECT_GE(plain, 1);
}

}  // namespace
