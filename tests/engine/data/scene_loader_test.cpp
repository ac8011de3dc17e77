/*
 * Loads small scenes through SceneLoader and checks the resulting objects, references, hook calls
 * and error messages. The DataTest fixture registers Probe, sets up tags and layers, and points
 * Resources at a temporary folder where tests write their templates. Probe has a field of each
 * kind under test and logs its hooks to g_order, which shows when they ran relative to reference
 * resolving. The parameterized tests at the end feed in faulty documents and expect an exact
 * message start and an empty world.
 */
#include "engine/data/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"

using namespace engine;
using nlohmann::json;

namespace {

// Hook calls in the order they ran, such as A:created:ref. The list is global, so SetUp clears it
// before each test.
std::vector<std::string> g_order;

// The numbers matter because the JSON gives this enum as an integer: 2 has to become C.
enum class Kind { A = 0, B = 1, C = 2 };

struct Entry {
    int count = 0;
    Ref<SceneObject> prefab;
    static void Describe(Describer<Entry>& d) {
        d.Field("count", &Entry::count).Field("prefab", &Entry::prefab);
    }
};

// Read from JSON as two parallel arrays and turned into a map afterwards: keyData [0, 2] with
// valueData [10, 30] maps A to 10 and C to 30.
struct KindMap : std::unordered_map<Kind, int> {
    std::vector<Kind> keyData;
    std::vector<int> valueData;
    void OnAfterDeserialize() {
        // Clearing first drops old pairs if this runs again. Only keyData bounds the loop, so
        // valueData must be at least as long; a repeated key keeps its last value.
        clear();
        for (std::size_t i = 0; i < keyData.size(); ++i) (*this)[keyData[i]] = valueData[i];
    }
};

class Probe : public Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0};
    Color tint;
    Kind kind = Kind::A;
    std::vector<std::string> names;
    Ref<SceneObject> target;
    Ref<Probe> other;
    std::vector<Entry> entries;
    KindMap map;

    // These strings are the keys a Probe accepts in JSON. A key outside the list, such as sped, is
    // refused as an unknown field.
    static void Describe(Describer<Probe>& d) {
        d.Field("speed", &Probe::speed)
            .Field("count", &Probe::count)
            .Field("flag", &Probe::flag)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Field("tint", &Probe::tint)
            .Field("kind", &Probe::kind)
            .Field("names", &Probe::names)
            .Field("target", &Probe::target)
            .Field("other", &Probe::other)
            .Field("entries", &Probe::entries)
            .Field("map", &Probe::map);
    }

protected:
    void OnCreated() override {
        // Records whether other is already set, which tells if references were resolved before
        // this hook ran.
        g_order.push_back(Object().Name() + ":created:" + (other ? "ref" : "noref"));
    }
    void OnEnabled() override { g_order.push_back(Object().Name() + ":enabled"); }
};

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Probe>("Probe");
        // Ground is second in the layer list, hence the layer index 1 expected later. A tag
        // missing from the other list, such as Mud, is an error.
        Layers::Configure({"Default", "Ground"}, {"Snow", "Lava"});
        // The process id keeps test processes that run at the same time in separate folders.
        root = std::filesystem::temp_directory_path() / ("snowroll_data_" + std::to_string(::getpid()));
        // An ofstream does not create folders, so Templates has to exist before Write is called.
        std::filesystem::create_directories(root / "Templates");
        Resources::SetRoot(root);
        g_order.clear();
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes the file at the end of this statement. Clearing the cache
        // afterwards makes the next load read the new text.
        std::ofstream(root / path) << text;
        Resources::ClearCache();
    }
    std::filesystem::path root;
    World world;
};

TEST_F(DataTest, ReadsEveryFieldKindAndResolvesReferencesBeforeHooks) {
    // "@b" names an object by its id and "@b:Probe" the Probe on that object. A uses both before B
    // is listed, so its references can be resolved only once B exists.
    const json doc = json::parse(R"({"objects": [
      {"name": "A", "id": "a", "tag": "Snow", "layer": "Ground",
       "transform": {"position": [1, 2, 3], "scale": 2},
       "components": [{"type": "Probe", "speed": 2.5, "count": 3, "flag": true, "label": "hi",
                       "offset": [0, 1, 0], "tint": "#FF000080", "kind": 2, "names": ["x", "y"],
                       "target": "@b", "other": "@b:Probe",
                       "entries": [{"count": 4, "prefab": "@b"}],
                       "map": {"keyData": [0, 2], "valueData": [10, 30]}}]},
      {"name": "B", "id": "b", "active": false, "components": [{"type": "Probe"}]}]})");
    auto roots = SceneLoader::LoadDocument(world, doc, "test.json");
    ASSERT_EQ(roots.size(), 2u);
    auto* a = roots[0]->Get<Probe>();
    auto* b = roots[1]->Get<Probe>();
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_EQ(a->count, 3);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->label, "hi");
    EXPECT_EQ(a->offset, glm::vec3(0, 1, 0));
    // The last two hex digits of the tint are alpha: 80 is 128, which gives 128 / 255 or about
    // 0.502.
    EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(a->kind, Kind::C);
    EXPECT_EQ(a->names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(a->target.Get(), roots[1]);
    EXPECT_EQ(a->other.Get(), b);
    EXPECT_EQ(a->entries.at(0).prefab.Get(), roots[1]);
    EXPECT_EQ(a->map.at(Kind::C), 30);
    EXPECT_EQ(roots[0]->Tag(), "Snow");
    EXPECT_EQ(roots[0]->Layer(), 1);
    // A single number as scale applies to all three axes.
    EXPECT_EQ(roots[0]->GetTransform().LocalScale(), glm::vec3(2));
    // The inactive object waits for its activation; references were ready before OnCreated.
    EXPECT_EQ(g_order, (std::vector<std::string>{"A:created:ref", "A:enabled"}));
}

TEST_F(DataTest, TemplateInstancesRemapIdsAndApplyOverrides) {
    // The ids in a template are local to each instance, so "@kid:Probe" must find the Kid of its
    // own copy even though two copies share one scene.
    Write("Templates/Pair.json", R"({"name": "Pair", "id": "root", "components": [{"type": "Probe", "other": "@kid:Probe", "count": 1}],
        "children": [{"name": "Kid", "id": "kid", "components": [{"type": "Probe", "speed": 7}]}]})");
    // An override is addressed by component, or by child name and component as in Kid:Probe. Its
    // references use the ids of the scene, so "@second" reaches the other instance. The second
    // instance has no overrides and keeps the template's 1 and 7.
    const json doc = json::parse(R"({"objects": [
      {"template": "Templates/Pair", "name": "First", "id": "first", "transform": {"position": [5, 0, 0]},
       "overrides": {"Probe": {"count": 9}, "Kid:Probe": {"speed": 3, "target": "@second"}}},
      {"template": "Templates/Pair", "id": "second"}]})");
    auto roots = SceneLoader::LoadDocument(world, doc, "scene.json");
    ASSERT_EQ(roots.size(), 2u);
    auto* first = roots[0]->Get<Probe>();
    auto* second = roots[1]->Get<Probe>();
    EXPECT_EQ(roots[0]->Name(), "First");
    EXPECT_EQ(first->count, 9);
    EXPECT_EQ(second->count, 1);
    EXPECT_EQ(first->other.Get(), roots[0]->FindChild("Kid")->Get<Probe>());
    EXPECT_EQ(second->other.Get(), roots[1]->FindChild("Kid")->Get<Probe>());
    EXPECT_FLOAT_EQ(first->other->speed, 3);
    EXPECT_FLOAT_EQ(second->other->speed, 7);
    EXPECT_EQ(first->other->target.Get(), roots[1]);
    EXPECT_EQ(roots[0]->GetTransform().Position(), glm::vec3(5, 0, 0));

    // The template path works with or without .json. The parent already has a Kid of its own, so
    // this checks that the new reference lands on the new copy's child.
    SceneObject& third = SceneLoader::Instantiate(world, "Templates/Pair.json", roots[1]);
    EXPECT_EQ(third.Parent(), roots[1]);
    EXPECT_EQ(third.Get<Probe>()->other.Get(), third.FindChild("Kid")->Get<Probe>());
}

// Fails inside a hook, so the error comes from running code and not from the document.
class Exploding : public Component {
protected:
    void OnCreated() override { throw std::runtime_error("boom"); }
};

TEST_F(DataTest, AHookThatThrowsFailsTheLoadAndTheBatchIsRemovedAtFrameEnd) {
    ComponentRegistry::Register<Exploding>("Exploding");
    const json doc = json::parse(R"({"objects": [{"name": "A", "components": [{"type": "Exploding"}]}]})");
    EXPECT_THROW(SceneLoader::LoadDocument(world, doc, "test.json"), std::runtime_error);
    // The world is checked only after a frame has run, unlike in the bad data tests, where it must
    // be empty right after the error.
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.ObjectCount(), 0u);
    // The world is still usable for the next load.
    SceneLoader::LoadDocument(world, json::parse(R"({"objects": [{"name": "B"}]})"), "next.json");
    EXPECT_EQ(world.ObjectCount(), 1u);
}

struct BadCase {
    const char* name;
    const char* document;
    const char* message;
};

class BadDataTest : public DataTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadDataTest, FailsWithFileObjectAndFieldAndLeavesWorldUntouched) {
    // On the second line of this template the stray } is the 19th character, which gives the line
    // and column in the syntax error case.
    Write("Templates/Broken.json", "{\"name\": \"X\",\n  \"components\": [ }");
    const BadCase& c = GetParam();
    try {
        // The test parses the document itself, so each one must be valid JSON; the errors come
        // from its content or from a template it names.
        SceneLoader::LoadDocument(world, json::parse(c.document), "Levels/Level_Lava.json");
        FAIL() << "no error for " << c.name;
    } catch (const DataError& e) {
        // Only the start is compared: the text for the missing template ends at "found under ",
        // and whatever follows is left open.
        EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message) << e.what();
    }
    // This must hold even when a valid object precedes the faulty one, as Ok does in the missing
    // template case. The empty g_order shows that no Probe hook ran either.
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_TRUE(g_order.empty());
}

// The path in a message is made of object names. An object without a name appears under its
// template path, as in /Templates/Nope.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadDataTest,
    ::testing::Values(
        BadCase{"wrong type", R"({"objects": [{"name": "Run", "children": [{"name": "LavaPool", "components": [{"type": "Probe", "speed": "big"}]}]}]})",
                "Levels/Level_Lava.json: /Run/LavaPool: Probe.speed: expected a number, got \"big\""},
        BadCase{"unknown type", R"({"objects": [{"name": "Run", "components": [{"type": "Lava"}]}]})",
                "Levels/Level_Lava.json: /Run: components: unknown component type \"Lava\""},
        BadCase{"unknown field", R"({"objects": [{"name": "Run", "components": [{"type": "Probe", "sped": 1}]}]})",
                "Levels/Level_Lava.json: /Run: Probe.sped: unknown field"},
        BadCase{"dangling id", R"({"objects": [{"name": "Run", "components": [{"type": "Probe", "target": "@ghost"}]}]})",
                "Levels/Level_Lava.json: /Run: Probe.target: no object with the id \"ghost\" in this file, got \"@ghost\""},
        BadCase{"missing template", R"({"objects": [{"name": "Ok"}, {"template": "Templates/Nope"}]})",
                "Levels/Level_Lava.json: /Templates/Nope: template: cannot use the template: Templates/Nope.json: file not found under "},
        BadCase{"syntax error", R"({"objects": [{"template": "Templates/Broken"}]})",
                "Levels/Level_Lava.json: /Templates/Broken: template: cannot use the template: Templates/Broken.json: line 2, column 19: JSON syntax error"},
        BadCase{"unknown tag", R"({"objects": [{"name": "Run", "tag": "Mud"}]})",
                "Levels/Level_Lava.json: /Run: tag: the project has no tag \"Mud\""},
        BadCase{"path escape", R"({"objects": [{"template": "../secret"}]})",
                "Levels/Level_Lava.json: /../secret: template: cannot use the template: ../secret.json: the path leaves the assets folder"}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "wrong type"
        // becomes wrong_type.
        for (char& ch : n) if (ch == ' ') ch = '_';
        return n;
    });

}  // namespace
