/*
 * Loads scenes from JSON built in the tests and checks the resulting UI components, click bindings
 * and error texts. SetUp registers the component types and the click action first, because a
 * document refers to them by name. Canvas wraps a list of children in a root object, Load builds
 * the objects into the fixture's world, and LoadError turns a failed load into its message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/component_registry.h"
#include "engine/data/data_error.h"
#include "engine/data/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_actions.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_module.h"
#include "ui_test_scene.h"

using namespace engine;
using json = nlohmann::json;

namespace {

// Target for click bindings: it counts calls, so a test can tell whether and when the bound method
// ran.
class SettingsPanel : public Component {
public:
    int opened = 0;
    void PressSettingsButton() { ++opened; }
};

class UiSceneFile : public ::testing::Test {
protected:
    // Runs before each test while the registries are reached through static calls, so registering
    // the same names again has to be harmless.
    void SetUp() override {
        RegisterUiModule();
        ComponentRegistry::Register<SettingsPanel>("SettingsPanel");
        UiActions::Register<SettingsPanel>("PressSettingsButton", &SettingsPanel::PressSettingsButton);
        Screen::SetSize(1080, 1920);
    }

    // The document is passed in memory; the path is the name that error messages report.
    std::vector<SceneObject*> Load(const json& doc) {
        return SceneLoader::LoadDocument(world, doc, "Scenes/Test.json");
    }

    // Only DataError is caught, so another exception type fails the test. "no error" contains none
    // of the expected fragments, so a load that wrongly succeeds fails the checks too.
    std::string LoadError(const json& doc) {
        try {
            Load(doc);
        } catch (const DataError& e) {
            return e.what();
        }
        return "no error";
    }

    // The root's name makes a child's path "/Canvas/<name>", which the error test looks for.
    // Inside the fixture the name Canvas means this function, not the component class.
    static json Canvas(json children) {
        return {{"objects",
                 {{{"name", "Canvas"},
                   {"components", {{{"type", "Canvas"}}, {{"type", "UiRect"}}}},
                   {"children", std::move(children)}}}}};
    }

    World world;
};

TEST_F(UiSceneFile, ReadsEveryUiFieldFromTheFile) {
    // json::array is explicit because nlohmann reads a brace list of [string, value] pairs as an
    // object, not an array.
    const json doc = Canvas(json::array({{{"name", "Panel"},
                                          {"id", "panel"},
                                          {"components",
                                           {{{"type", "UiRect"},
                                             {"anchorMin", {0, 0}},
                                             {"anchorMax", {1, 0}},
                                             {"pivot", {0.5, 0}},
                                             {"anchoredPosition", {0, 40}},
                                             {"sizeDelta", {0, 160}}},
                                            {{"type", "UiGroup"}, {"alpha", 0.6}, {"interactable", false}},
                                            {{"type", "Image"},
                                             {"color", "#FF000080"},
                                             {"shape", "RoundedRect"},
                                             {"cornerRadius", 12},
                                             {"fillMethod", "Radial"},
                                             {"fillAmount", 0.25},
                                             {"fillOrigin", 2}},
                                            {{"type", "Label"},
                                             {"text", "<b>Lv.</b> 2"},
                                             {"fontSize", 64},
                                             {"alignment", "TopRight"},
                                             {"font", "DejaVuSans-Bold"}},
                                            {{"type", "SettingsPanel"}}}}}}));
    Load(doc);
    SceneObject* panel = world.FindObject("Panel");
    // Stops the test here, since the pointer is dereferenced right below.
    ASSERT_NE(panel, nullptr);
    const UiRect* rect = panel->Get<UiRect>();
    EXPECT_EQ(rect->AnchorMax(), glm::vec2(1, 0));
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(0, 40));
    // Anchors 0 to 1 across a 1080 unit parent plus a size delta of 0 give the width; vertically
    // the anchors coincide, so 160 is the height.
    EXPECT_EQ(rect->Size(), glm::vec2(1080, 160));
    EXPECT_FLOAT_EQ(panel->Get<UiGroup>()->Alpha(), 0.6f);
    EXPECT_FALSE(panel->Get<UiGroup>()->Interactable());
    const Image* image = panel->Get<Image>();
    EXPECT_EQ(image->Shape(), ImageShape::RoundedRect);
    EXPECT_EQ(image->FillMethod(), UiFillMethod::Radial);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_EQ(image->FillOrigin(), 2);
    // The last two hex digits are alpha: 0x80 is 128 of 255, about 0.502.
    EXPECT_NEAR(image->GetColor().a, 128.0f / 255.0f, 1e-4f);
    const Label* label = panel->Get<Label>();
    EXPECT_EQ(label->Text(), "<b>Lv.</b> 2");
    EXPECT_EQ(label->Alignment(), TextAlign::TopRight);
    EXPECT_FLOAT_EQ(label->FontSize(), 64.0f);
}

TEST_F(UiSceneFile, ButtonClickCallsTheMethodNamedInTheFileBeforeCodeListeners) {
    // The target is written as "@id:Component": the object with id "settings", then its
    // SettingsPanel.
    const json doc = Canvas(json::array(
        {{{"name", "Settings"}, {"id", "settings"}, {"components", {{{"type", "SettingsPanel"}}}}},
         {{"name", "Open"},
          {"components",
           {{{"type", "UiRect"}, {"sizeDelta", {300, 120}}},
            {{"type", "Image"}},
            {{"type", "Button"},
             {"onClick", {{{"target", "@settings:SettingsPanel"}, {"method", "PressSettingsButton"}}}}}}}}}));
    Load(doc);
    auto* settings = world.FindObject("Settings")->Get<SettingsPanel>();
    Button* button = world.FindObject("Open")->Get<Button>();
    std::vector<int> seen;
    // Records the counter as the listener finds it: 1 if the binding from the file has already
    // run, 0 if the listener came first.
    button->AddListener([&] { seen.push_back(settings->opened); });
    // Down and up of the same pointer at the window's centre make one click; the 300 × 120 button
    // sits there by default.
    PointerRouter::Of(world).Push({PointerKind::Down, 0, {540, 960}});
    PointerRouter::Of(world).Push({PointerKind::Up, 0, {540, 960}});
    // Events are only queued so far. Layout must place the button before Process looks for what
    // lies under the pointer.
    Ui::Layout(world);
    PointerRouter::Of(world).Process();
    EXPECT_EQ(settings->opened, 1);
    EXPECT_EQ(seen, std::vector<int>{1});
    button->ClearListeners();  // only code listeners go
    // The binding from the file still runs, taking the count from 1 to 2.
    button->Click();
    EXPECT_EQ(settings->opened, 2);
}

TEST_F(UiSceneFile, BadFieldsNameTheFileObjectAndField) {
    struct Case {
        const char* name;
        json component;
        const char* expected;
    };
    // Expected texts are fragments, so the rest of a message may change freely. The number
    // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1 and pass as a shape, so the range
    // must be checked before narrowing.
    const Case cases[] = {
        {"unknown shape",
         {{"type", "Image"}, {"shape", "Star"}},
         "Image.shape: expected one of Rect, RoundedRect"},
        {"alignment not a name",
         {{"type", "Label"}, {"alignment", true}},
         "Label.alignment: expected one of"},
        {"missing font", {{"type", "Label"}, {"font", "NoSuchFont"}}, "Label.font"},
        {"font path escaping", {{"type", "Label"}, {"font", "../../../etc/passwd"}}, "Label.font"},
        {"missing texture",
         {{"type", "Image"}, {"texture", "Textures/NoSuch.png"}},
         "Image.texture: Textures/NoSuch.png: texture file not found"},
        {"shape number that wraps to a valid one",
         {{"type", "Image"}, {"shape", 4294967297ull}},
         "Image.shape: expected one of Rect, RoundedRect"},
        {"anchors not a pair", {{"type", "UiRect"}, {"anchorMin", 3}}, "UiRect.anchorMin: expected [x, y]"},
        {"canvas match", {{"type", "Canvas"}, {"match", "Diagonal"}}, "Canvas.match: expected one of Fit"},
        {"unregistered click method",
         {{"type", "Button"}, {"onClick", {{{"target", "@self:SettingsPanel"}, {"method", "Explode"}}}}},
         "no click action \"Explode\""},
        {"click binding shape", {{"type", "Button"}, {"onClick", {"Explode"}}}, "expected {\"target\""},
    };
    for (const Case& c : cases) {
        // The object has the id "self" and a SettingsPanel, so in the click case the target
        // resolves and only the method name is wrong.
        const json doc = Canvas(json::array(
            {{{"name", "Bad"},
              {"id", "self"},
              {"components", {{{"type", "UiRect"}}, {{"type", "SettingsPanel"}}, c.component}}}}));
        const std::string error = LoadError(doc);
        // A message must say which file, which object and which field, so that an author can find
        // the mistake from the text alone.
        EXPECT_NE(error.find("Scenes/Test.json"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("/Canvas/Bad"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
