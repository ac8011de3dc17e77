// Broken and hostile scene files, read from a temporary assets folder the way the game reads
// them: each must fail with a DataError naming file, object and field, and leave the world as
// it was; nothing may crash, hang or escape as a library exception.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_warnings.h"
#include "engine/data/json_reader.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// One byte wide on purpose: 4294967297 is 2^32 + 1 and would turn into 1, a valid Dark, if it were
// narrowed before its range is checked.
enum class Shade : std::uint8_t { Light = 0, Dark = 1 };

struct ShadeMap : std::unordered_map<Shade, int> {
    std::vector<Shade> keyData;
    std::vector<int> valueData;
    // Pairs keys and values by index and stops at the shorter list, so two keys with one value
    // give one entry. Clearing first keeps old entries out.
    void OnAfterDeserialize() {
        clear();
        for (std::size_t i = 0; i < std::min(keyData.size(), valueData.size()); ++i)
            (*this)[keyData[i]] = valueData[i];
    }
};

// Has a field for each kind of number with a limit of its own (float, double, int, byte, unsigned,
// enumeration, vector), so that a test can go just past each range.
class Gauge : public Component {
public:
    static constexpr int kMaxSamples = 1025;
    float radius = 1;
    double weight = 1;
    int count = 0;
    std::uint8_t level = 0;
    unsigned seed = 0;
    Shade shade = Shade::Light;
    int samples = 2;
    glm::vec3 offset{0};
    ShadeMap prices;

    // FieldWithin adds the bounds 2 to 1025 to those of int. The range of int is checked first:
    // 2147483647 is refused with "from 2 to 1025", but 4294967296 with "from -2147483648".
    static void Describe(Describer<Gauge>& d) {
        d.Field("radius", &Gauge::radius)
            .Field("weight", &Gauge::weight)
            .Field("count", &Gauge::count)
            .Field("level", &Gauge::level)
            .Field("seed", &Gauge::seed)
            .Field("shade", &Gauge::shade)
            .FieldWithin("samples", &Gauge::samples, 2, kMaxSamples)
            .Field("offset", &Gauge::offset)
            .Field("prices", &Gauge::prices);
    }
};

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Gauge>("Gauge");
        // The base folder holds the assets folder and a neighbour named outside, which gives the
        // symlink tests a target that really lies beyond the root.
        base = fs::temp_directory_path() / ("snowroll_hostile_" + std::to_string(::getpid()));
        root = base / "assets";
        fs::create_directories(root / "Levels");
        fs::create_directories(root / "Templates");
        fs::create_directories(base / "outside");
        Resources::SetRoot(root);
        DataWarnings::Clear();
    }
    void TearDown() override {
        // remove_all deletes symlinks themselves and does not follow them, so the links made by
        // the tests do no harm here.
        fs::remove_all(base);
        DataWarnings::Clear();
    }
    // Takes a whole path, unlike a path relative to the assets, so it can write outside the root
    // too. Emptying the cache makes the next load read the new text.
    void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path) << text;
        Resources::ClearCache();
    }
    // A level whose one object "Run" holds a Gauge with the given fields (JSON members).
    void WriteLevel(const std::string& gaugeFields) {
        // The fields are pasted in as text and not built as JSON values, so oversized numbers and
        // repeated keys reach the parser exactly as typed.
        Write(root / "Levels/Level_Bad.json",
              R"({"objects": [{"name": "Run", "components": [{"type": "Gauge", )" + gaugeFields + "}]}]}");
    }
    // A load that succeeds returns a marker that matches no expected message, so a file accepted
    // by mistake shows up plainly. Other exception types are not caught and fail the test.
    std::string LoadError(const std::string& path = "Levels/Level_Bad.json") {
        try {
            SceneLoader::LoadScene(world, path);
        } catch (const DataError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    fs::path base;
    fs::path root;
    World world;
};

struct FieldCase {
    const char* name;
    const char* fields;   // the Gauge's members in the level file
    const char* message;  // the start of the error
};

// Combines the scratch folders with one FieldCase, so each bad value gets its own test and an
// empty world.
class HostileFields : public HostileFiles, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(HostileFields, FailNamingFileObjectAndFieldAndLeaveTheWorldEmpty) {
    const FieldCase& c = GetParam();
    WriteLevel(c.fields);
    const std::string error = LoadError();
    // rfind with position 0 can only match at the start, so this asks whether the error begins
    // with the expected text.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    // The object Run is sound apart from one field, but it must not stay behind.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// Where a value fails decides how its place is written. 1e309 fits no double, so the parser
// refuses it and gives line, column and JSON path; column 73 is right, as 72 characters stand
// before the number. 1e39 is a valid double but too large for a float, so it fails later, when the
// field is read, and the error names /Run and Gauge.radius.
INSTANTIATE_TEST_SUITE_P(
    Numbers, HostileFields,
    ::testing::Values(
        FieldCase{
            "beyond_a_double", R"("radius": 1e309)",
            "Levels/Level_Bad.json: line 1, column 73: /objects/0/components/0/radius: the number 1e309"},
        FieldCase{"beyond_a_float", R"("radius": 1e39)",
                  "Levels/Level_Bad.json: /Run: Gauge.radius: expected a number of at most ±3.40282"},
        FieldCase{"float_beyond_int", R"("count": 3e9)",
                  "Levels/Level_Bad.json: /Run: Gauge.count: expected a whole number from -2147483648 to "
                  "2147483647, got 3000000000.0"},
        FieldCase{"float_beyond_every_integer", R"("count": 8e61)",
                  "Levels/Level_Bad.json: /Run: Gauge.count: expected a whole number from -2147483648 to "
                  "2147483647"},
        FieldCase{"integer_beyond_int", R"("count": 4294967296)",
                  "Levels/Level_Bad.json: /Run: Gauge.count: expected a whole number from -2147483648 to "
                  "2147483647, got 4294967296"},
        FieldCase{"negative_integer_beyond_int", R"("count": -2147483649)",
                  "Levels/Level_Bad.json: /Run: Gauge.count: expected a whole number from -2147483648"},
        FieldCase{"fraction_for_int", R"("count": 2.5)",
                  "Levels/Level_Bad.json: /Run: Gauge.count: expected a whole number"},
        FieldCase{"byte_too_large", R"("level": 256)",
                  "Levels/Level_Bad.json: /Run: Gauge.level: expected a whole number from 0 to 255, got 256"},
        FieldCase{
            "negative_for_unsigned", R"("seed": -1)",
            "Levels/Level_Bad.json: /Run: Gauge.seed: expected a whole number from 0 to 4294967295, got -1"},
        FieldCase{"enum_beyond_its_type", R"("shade": 4294967297)",
                  "Levels/Level_Bad.json: /Run: Gauge.shade: expected an enumeration value"},
        FieldCase{
            "vector_beyond_a_float", R"("offset": [0, 1e300, 0])",
            "Levels/Level_Bad.json: /Run: Gauge.offset: expected [x, y, z] of numbers a float can hold"},
        FieldCase{"limited_count_at_int_max", R"("samples": 2147483647)",
                  "Levels/Level_Bad.json: /Run: Gauge.samples: expected a whole number from 2 to 1025, got "
                  "2147483647"},
        FieldCase{"limited_count_at_two_to_the_32", R"("samples": 4294967296)",
                  "Levels/Level_Bad.json: /Run: Gauge.samples: expected a whole number from -2147483648"},
        FieldCase{"wrong_type", R"("radius": [1])",
                  "Levels/Level_Bad.json: /Run: Gauge.radius: expected a number, got [1]"},
        FieldCase{"duplicate_field", R"("count": 1, "count": 2)",
                  "Levels/Level_Bad.json: /objects/0/components/0: count: the key is given twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileFiles, NumbersThatFitTheirFieldStillLoad) {
    // The counterpart to the refused numbers: -2147483648, 255, 4294967295 and 1025 are the last
    // values allowed, so a limit that is off by one would show here. The empty pair of lists is a
    // valid empty dictionary.
    WriteLevel(R"("radius": 3.4e38, "weight": 1e300, "count": -2147483648, "level": 255, "seed": 4294967295,
                  "shade": 1, "samples": 1025, "offset": [0, 2.0, -1], "prices": {"keyData": [], "valueData": []})");
    const auto roots = SceneLoader::LoadScene(world, "Levels/Level_Bad.json");
    // ASSERT ends the test here if nothing was loaded, before roots[0] is used.
    ASSERT_EQ(roots.size(), 1u);
    const Gauge& g = *roots[0]->Get<Gauge>();
    EXPECT_FLOAT_EQ(g.radius, 3.4e38f);
    EXPECT_DOUBLE_EQ(g.weight, 1e300);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(g.count, -2147483647 - 1);
    EXPECT_EQ(g.level, 255);
    EXPECT_EQ(g.seed, 4294967295u);
    EXPECT_EQ(g.shade, Shade::Dark);
    EXPECT_EQ(g.samples, 1025);
    // The file mixes whole numbers and 2.0 in one vector, and both kinds are accepted.
    EXPECT_EQ(g.offset, glm::vec3(0, 2, -1));
}

TEST_F(HostileFiles, DeepNestingIsRefusedNamingTheFile) {
    std::string deep = R"({"objects": [{"name": "Run", "children": )";
    // Each round opens a list and an object, two levels, on top of the three already open. The
    // limit of 256 is therefore passed after about 127 of the 20000 rounds.
    for (int i = 0; i < 20000; ++i) deep += R"([{"name": "Kid", "children": )";
    Write(root / "Levels/Level_Bad.json", deep);  // never closed: the limit comes first
    const std::string error = LoadError();
    // The path is cut off with "..." after a few steps, so the message stays short however deep
    // the file goes.
    EXPECT_EQ(
        error.rfind("Levels/Level_Bad.json: /objects/0/children/0/children/0/children/0/...: objects and "
                    "lists nest deeper than 256 levels",
                    0),
        0u)
        << error;
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(HostileFiles, ATemplateThatIsAHostileFileFailsTheLevelNamingBoth) {
    // The brackets balance, so this is valid JSON and only its depth can fail it.
    Write(root / "Templates/Deep.json", std::string(70000, '[') + std::string(70000, ']'));
    // The first object is fine on its own; the empty world at the end shows that a level is loaded
    // whole or not at all.
    Write(root / "Levels/Level_Bad.json", R"({"objects": [{"name": "Ok"}, {"template": "Templates/Deep"}]})");
    const std::string error = LoadError();
    // The errors are nested: first the level and the place where the template is used, then the
    // template's own file and the place inside it.
    EXPECT_EQ(error.rfind("Levels/Level_Bad.json: /Templates/Deep: template: cannot use the template: "
                          "Templates/Deep.json: /0/0/0/0/0/0/0/0/...: objects and lists nest deeper",
                          0),
              0u)
        << error;
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(HostileFiles, SymlinksOutOfTheAssetsFolderAreRefused) {
    Write(base / "outside/Secret.json", R"({"name": "Secret"})");
    // One link leads to a single file and the other to a folder, as a path can leave the root
    // through its last part or through one in the middle.
    fs::create_symlink(base / "outside/Secret.json", root / "Templates/Link.json");
    fs::create_directory_symlink(base / "outside", root / "Linked");
    struct Case {
        const char* templatePath;
        const char* message;
    };
    // In the third path the ".." itself stays within the assets folder; it is the linked folder
    // after it that leads out. Looking for ".." in the text would not tell these cases apart.
    const Case cases[] = {
        {"Templates/Link",
         "Levels/Level_Bad.json: /Templates/Link: template: cannot use the template: "
         "Templates/Link.json: the path leaves the assets folder"},
        {"Linked/Secret",
         "Levels/Level_Bad.json: /Linked/Secret: template: cannot use the template: "
         "Linked/Secret.json: the path leaves the assets folder"},
        {"Templates/../Linked/Secret",
         "Levels/Level_Bad.json: /Templates/../Linked/Secret: template: cannot use "
         "the template: Templates/../Linked/Secret.json: the path leaves the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templatePath);
        Write(root / "Levels/Level_Bad.json",
              std::string(R"({"objects": [{"template": ")") + c.templatePath + "\"}]}");
        const std::string error = LoadError();
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // Exists must agree with the loader and answer false, even though the link does end at a
        // real file.
        EXPECT_FALSE(Resources::Exists(std::string(c.templatePath) + ".json"));
    }
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(HostileFiles, SymlinksThatStayInsideTheAssetsFolderAreFollowed) {
    // The build folder's assets are a symlink to the source tree, and a designer may link within it.
    Write(root / "Templates/Real.json", R"({"name": "Real"})");
    fs::create_symlink(root / "Templates/Real.json", root / "Templates/Alias.json");
    const fs::path linkedRoot = base / "linked_assets";
    fs::create_directory_symlink(root, linkedRoot);
    // Now the root itself is a symlink. A resolved file path has to be compared with an equally
    // resolved root, or the files inside would seem to lie outside.
    Resources::SetRoot(linkedRoot);
    // Alias is a link to Real.json, so the name comes from the file it points to.
    EXPECT_EQ(SceneLoader::Instantiate(world, "Templates/Alias").Name(), "Real");
    EXPECT_EQ(SceneLoader::Instantiate(world, "Templates/Real").Name(), "Real");
}

TEST_F(HostileFiles, ALoadOfTooManyObjectsFailsBeforeAnyIsLive) {
    std::string crowd = R"({"objects": [{"name": "Crowd", "children": [)";
    // Each template brings two objects, Person and Hips, so the level asks for about 200000. The
    // limit of 20000 is reached after roughly a tenth of the entries, while the level file itself
    // stays small in depth and valid.
    for (int i = 0; i < 100000; ++i)
        crowd += std::string(i ? "," : "") + R"({"template": "Templates/Person"})";
    Write(root / "Templates/Person.json", R"({"name": "Person", "children": [{"name": "Hips"}]})");
    Write(root / "Levels/Level_Bad.json", crowd + "]}]}");
    const std::string error = LoadError();
    EXPECT_EQ(
        error.rfind("Levels/Level_Bad.json: /Crowd/Templates/Person: template: more than 20000 objects in "
                    "one load",
                    0),
        0u)
        << error;
    // Thousands of objects were within the limit before the load failed, yet none of them may be
    // left in the world.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(HostileFiles, ADictionaryWithListsOfDifferentLengthsLoadsThePairsAndWarns) {
    struct Case {
        const char* lists;
        std::unordered_map<Shade, int> expected;
        const char* warning;
    };
    // Pairs are matched by index, so [0, 1] with [5] keeps only Light = 5. The warning counts the
    // difference in length: 2 - 1 = 1 in the first case and 3 - 1 = 2 in the second.
    const Case cases[] = {
        {R"("keyData": [0, 1], "valueData": [5])",
         {{Shade::Light, 5}},
         "Levels/Level_Bad.json: /Run: Gauge.prices: keyData has 2 entries and valueData 1; the 1 without a "
         "partner are ignored"},
        {R"("keyData": [1], "valueData": [5, 6, 7])",
         {{Shade::Dark, 5}},
         "Levels/Level_Bad.json: /Run: Gauge.prices: keyData has 1 entries and valueData 3; the 2 without a "
         "partner are ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lists);
        // Each round must find exactly one warning, so those of the round before have to go.
        DataWarnings::Clear();
        WriteLevel(std::string(R"("prices": {)") + c.lists + "}");
        const auto roots = SceneLoader::LoadScene(world, "Levels/Level_Bad.json");
        ASSERT_EQ(roots.size(), 1u);
        // Binding to the base type makes the comparison below look at the entries only, not at the
        // raw lists.
        const std::unordered_map<Shade, int>& prices = roots[0]->Get<Gauge>()->prices;
        EXPECT_EQ(prices, c.expected);
        ASSERT_EQ(DataWarnings::All().size(), 1u);
        EXPECT_EQ(DataWarnings::All()[0], c.warning);
        // The rounds share one world, and destruction waits for the end of a frame, so the Frame
        // call is what removes the object. The prices reference must not be used after it.
        world.Destroy(*roots[0]);
        world.Frame(1.0f / 60);
    }
}

TEST_F(HostileFiles, MatchingDictionaryListsLoadWithoutAWarning) {
    // The same form with lists of equal length: key 1 is Dark and pairs with 6, and no warning may
    // appear.
    WriteLevel(R"("prices": {"keyData": [0, 1], "valueData": [5, 6]})");
    const auto roots = SceneLoader::LoadScene(world, "Levels/Level_Bad.json");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->Get<Gauge>()->prices.at(Shade::Dark), 6);
    EXPECT_TRUE(DataWarnings::All().empty());
}

TEST_F(HostileFiles, AFolderNamedLikeAFileIsRefused) {
    // This creates a folder whose name ends in .json, so the path exists and only a check of its
    // kind can refuse it.
    fs::create_directories(root / "Levels/Level_Dir.json");
    const std::string error = LoadError("Levels/Level_Dir.json");
    // Compared in full, since there is no object or field to name: the file is refused before it
    // is read.
    EXPECT_EQ(error, "Levels/Level_Dir.json: not a regular file");
}

}  // namespace
