// One way to read a data file: unknown keys refused, the format version checked, enumerations
// by name or number through one table (also as dictionary keys), and warnings a load survives
// collected with the file they came from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_warnings.h"
#include "engine/data/enum_names.h"
#include "engine/data/object_reader.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"

using namespace engine;
using nlohmann::json;

namespace reader_test {

// The values are spelled out because files may store the number instead of the name.
enum class Upgrade { Growth = 0, Speed = 1, Income = 2 };
// The order of this table is also the order in which error messages list the names: "expected one
// of Growth, Speed, Income".
constexpr EnumName<Upgrade> kUpgradeNames[] = {
    {"Growth", Upgrade::Growth}, {"Speed", Upgrade::Speed}, {"Income", Upgrade::Income}};
// The parameter only selects the overload by its type; its value is not used. Standing in the
// enumeration's own namespace, the function can be found by argument-dependent lookup from
// templates elsewhere.
constexpr std::span<const EnumName<Upgrade>> EnumNamesOf(Upgrade) {
    return kUpgradeNames;
}

// An enumeration without a table: read by number only, as scenes always stored them.
enum class Slot { First = 0, Second = 1 };

// A map that can be filled from two parallel lists. The key type is a parameter so that the same
// reading can be tried with a named enumeration, an unnamed one and plain integers.
template <class K>
struct Prices : std::unordered_map<K, int> {
    std::vector<K> keyData;
    std::vector<int> valueData;
    // Rebuilds the map from the lists, pairing by index up to the end of the shorter one. If a key
    // comes twice, the later value wins through insert_or_assign.
    void OnAfterDeserialize() {
        // The base class depends on K, so a bare clear() would not be looked up in it; hence
        // this->. Clearing first drops entries from before the read.
        this->clear();
        for (std::size_t i = 0; i < keyData.size() && i < valueData.size(); ++i)
            this->insert_or_assign(keyData[i], valueData[i]);
    }
};

class Shop : public Component {
public:
    Upgrade featured = Upgrade::Growth;
    Prices<Upgrade> prices;
    Prices<Slot> slots;
    Prices<int> levels;
    static void Describe(Describer<Shop>& d) {
        d.Field("featured", &Shop::featured)
            .Field("prices", &Shop::prices)
            .Field("slots", &Shop::slots)
            .Field("levels", &Shop::levels);
    }
};

// Reports a configuration problem from its own hook, as game components do.
class Lonely : public Component {
protected:
    // The hook knows the object but not the file. DataWarnings puts the file name in front while a
    // load is running.
    void OnCreated() override {
        DataWarnings::ReportOn(Object().Path(), "Lonely", "needs a partner; skipped");
    }
};

}  // namespace reader_test

namespace {

using reader_test::Shop;
using reader_test::Slot;
using reader_test::Upgrade;

class DataReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Shop>("Shop");
        ComponentRegistry::Register<reader_test::Lonely>("Lonely");
        root = std::filesystem::temp_directory_path() / ("snowroll_reader_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Templates");
        Resources::SetRoot(root);
        Resources::ClearCache();
        DataWarnings::Clear();
        // Expected warnings would only clutter the test output. The setting is static, so TearDown
        // has to switch it back on.
        DataWarnings::SetEchoed(false);
    }
    void TearDown() override {
        DataWarnings::SetEchoed(true);
        DataWarnings::Clear();
        Resources::ClearCache();
        std::filesystem::remove_all(root);
    }
    // Also empties the cache, so that a file written again within one test is read afresh.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
        Resources::ClearCache();
    }
    // The message a load of `document` fails with, or "" when it loads.
    std::string LoadError(const std::string& document) {
        // A load that succeeds leaves its objects in the fixture's world, so an object count is
        // only meaningful when the loads before it have failed.
        try {
            SceneLoader::LoadDocument(world, json::parse(document), "Levels/Level_Shop.json");
            return "";
        } catch (const DataError& e) {
            return e.what();
        }
    }
    // Takes JSON members without braces, such as "featured": 1, and places them after "type". Each
    // call adds one more Shop to the same world, and a refused document throws out of here. The
    // reference points into the world, so it must not outlive it.
    Shop& LoadShop(const std::string& fields) {
        const auto roots = SceneLoader::LoadDocument(
            world,
            json::parse(R"({"objects": [{"name": "Shop", "components": [{"type": "Shop", )" + fields +
                        "}]}]}"),
            "Levels/Level_Shop.json");
        return *roots.at(0)->Get<Shop>();
    }

    std::filesystem::path root;
    World world;
};

TEST_F(DataReaderTest, AFileVersionIsCheckedAndAMissingOneReadsAsTheFirst) {
    struct Case {
        const char* top;  // members before "objects"
        const char* error;
    };
    // The text in top is pasted directly before "objects", so each non-empty entry has to end with
    // its own comma.
    const Case cases[] = {
        {"", ""},
        {R"("version": 1,)", ""},
        {R"("version": 2,)",
         "Levels/Level_Shop.json: version: expected a format version from 1 to 1 (this game reads no other; "
         "a "
         "newer file needs a newer game), got 2"},
        {R"("version": 0,)", "Levels/Level_Shop.json: version: expected a format version from 1 to 1"},
        {R"("version": "1",)", "Levels/Level_Shop.json: version: expected a format version from 1 to 1"},
        {R"("version": 1.5,)", "Levels/Level_Shop.json: version: expected a format version from 1 to 1"},
        {R"("verison": 1,)",
         "Levels/Level_Shop.json: verison: unknown key (expected one of version, objects)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        const std::string error = LoadError(std::string("{") + c.top + R"("objects": [{"name": "A"}]})");
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, "");
        } else {
            // Compares only as many characters as the case gives, so an entry can leave off the
            // tail, such as the "got" part.
            EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
        }
    }
}

TEST_F(DataReaderTest, ATemplateOfAnUnknownVersionIsRefusedNamingTheTemplate) {
    Write("Templates/Future.json", R"({"version": 3, "objects": [{"name": "Future"}]})");
    // The level itself gives no version and would pass; the 3 inside the template fails it, and
    // the message must name that file.
    const std::string error = LoadError(R"({"objects": [{"template": "Templates/Future"}]})");
    EXPECT_NE(error.find("Templates/Future.json: version: expected a format version"), std::string::npos)
        << error;
    // Nothing of the level may remain once its template is refused.
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_THROW(SceneLoader::Instantiate(world, "Templates/Future"), DataError);
}

TEST_F(DataReaderTest, AnEnumerationWithATableReadsByNameOrNumberAndWritesTheSameName) {
    EXPECT_EQ(LoadShop(R"("featured": "Income")").featured, Upgrade::Income);
    EXPECT_EQ(LoadShop(R"("featured": 1)").featured, Upgrade::Speed);
    // Each entry is raw JSON, which the message repeats after "got". Names are case-sensitive, 3
    // and -1 are not in the table, and neither a fraction nor a boolean is converted.
    for (const char* bad : {R"("income")", "3", "-1", "1.5", "true"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(
            LoadError(R"({"objects": [{"name": "Shop", "components": [{"type": "Shop", "featured": )" +
                      std::string(bad) + "}]}]}"),
            "Levels/Level_Shop.json: /Shop: Shop.featured: expected one of Growth, Speed, Income, got " +
                std::string(bad));
    }
    // Every name in the table reads back as the value it names.
    for (const auto& [name, value] : reader_test::kUpgradeNames) {
        EXPECT_EQ(EnumNameOf(value), name);
        EXPECT_EQ(EnumFromName<Upgrade>(reader_test::kUpgradeNames, name), value);
    }
    // A value outside the table gives "?" instead of an error. The cast is well defined, since an
    // enum class has int beneath it and 7 fits.
    EXPECT_EQ(EnumNameOf(static_cast<Upgrade>(7)), "?");
}

TEST_F(DataReaderTest, ADictionaryReadsKeysByNameOrNumberAsWellAsParallelLists) {
    struct Case {
        const char* fields;
        std::unordered_map<Upgrade, int> prices;
    };
    // JSON object keys are strings, so a number comes as "0" and is converted: "0" is Growth and
    // "1" is Speed. In keyData names and real numbers may be mixed, so ["Speed", 2] stands for
    // Speed and Income.
    const Case cases[] = {
        {R"("prices": {"Growth": 3, "Income": 9})", {{Upgrade::Growth, 3}, {Upgrade::Income, 9}}},
        {R"("prices": {"0": 3, "1": 5})", {{Upgrade::Growth, 3}, {Upgrade::Speed, 5}}},
        {R"("prices": {})", {}},
        {R"("prices": {"keyData": ["Speed", 2], "valueData": [7, 8]})",
         {{Upgrade::Speed, 7}, {Upgrade::Income, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const Shop& shop = LoadShop(c.fields);
        using Map = std::unordered_map<Upgrade, int>;
        // The cast to the base compares just the entries and leaves the two list members out.
        EXPECT_EQ(static_cast<const Map&>(shop.prices), c.prices);
    }
    // Slot has no table, so its keys can only be numbers; integer keys may be negative.
    const Shop& shop = LoadShop(R"("slots": {"1": 4}, "levels": {"-2": 1, "10": 2})");
    EXPECT_EQ(shop.slots.at(Slot::Second), 4);
    EXPECT_EQ(shop.levels.at(-2), 1);
    EXPECT_EQ(shop.levels.at(10), 2);
}

TEST_F(DataReaderTest, ABadDictionaryKeyOrValueNamesTheKey) {
    struct Case {
        const char* fields;
        const char* error;
    };
    // The key joins the field path in the error, as in Shop.prices.Growht. Duplicates are found
    // after conversion: "Speed" and "1" differ as text but are the same key, so the pair is
    // refused. A list form without valueData counts as the wrong shape, not as an empty
    // dictionary.
    const Case cases[] = {
        {R"("prices": {"Growht": 3})",
         "/Shop: Shop.prices.Growht: expected one of Growth, Speed, Income, got \"Growht\""},
        {R"("prices": {"Speed": 4, "1": 6})", "/Shop: Shop.prices.Speed: the key is given twice"},
        {R"("prices": {"Growth": "cheap"})",
         "/Shop: Shop.prices.Growth: expected a whole number, got \"cheap\""},
        {R"("slots": {"First": 1})",
         "/Shop: Shop.slots.First: expected an enumeration value (a whole number), got \"First\""},
        {R"("levels": {"1e3": 1})", "/Shop: Shop.levels.1e3: expected a whole number, got \"1e3\""},
        {R"("prices": {"keyData": [0]})",
         "/Shop: Shop.prices: expected {\"keyData\": [...], \"valueData\": [...]}"},
        {R"("prices": [3])", "/Shop: Shop.prices: expected {\"keyData\": [...], \"valueData\": [...]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string error =
            LoadError(R"({"objects": [{"name": "Shop", "components": [{"type": "Shop", )" +
                      std::string(c.fields) + "}]}]}");
        // Puts the file name before the expected text and compares only that length, so a case may
        // omit the rest of the message.
        EXPECT_EQ(
            error.substr(0, std::string("Levels/Level_Shop.json: ").size() + std::string(c.error).size()),
            "Levels/Level_Shop.json: " + std::string(c.error))
            << error;
    }
}

TEST_F(DataReaderTest, AnObjectReaderRefusesUnknownKeysAndNamesTheFieldPath) {
    // The reader works without a scene; the context only has to supply the file name for messages.
    ReadContext ctx;
    ctx.file = "Sounds/Bad.json";
    const json doc = json::parse(R"({"layers": [{"kind": "tone", "volme": 1}]})");
    // The last argument is the full set of allowed keys. It is checked during construction, so a
    // misspelt key throws even if no code ever asks for it.
    const ObjectReader top(doc, ctx, "", {"layers"});
    try {
        // EntryOf gives the path "layers[0]", and the reader appends ".volme" to it for the error.
        const ObjectReader layer(top.Get("layers")[0], ctx, top.EntryOf("layers", 0), {"kind", "volume"});
        FAIL() << "accepted a misspelt key";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Sounds/Bad.json: layers[0].volme: unknown key (expected one of kind, volume)");
    }
    // A value that is no object is refused by the constructor as well, even with an empty key
    // list.
    const json number = 5;
    EXPECT_THROW(ObjectReader(number, ctx, "", {}), DataError);
}

TEST_F(DataReaderTest, AWarningFromAHookNamesTheFileBeingLoaded) {
    // The hook of Lonely runs inside this call, so its warning starts with the file name passed
    // here, although the hook never receives it.
    SceneLoader::LoadDocument(world, json::parse(R"({"objects": [{"name": "Run", "children": [
        {"name": "Piece", "components": [{"type": "Lonely"}]}]}]})"),
                              "Levels/Level_Lonely.json");
    ASSERT_EQ(DataWarnings::All().size(), 1u);
    EXPECT_EQ(DataWarnings::All()[0],
              "Levels/Level_Lonely.json: /Run/Piece: Lonely: needs a partner; skipped");
    // Outside a load the file is unknown, and the object and field still say where.
    DataWarnings::ReportOn("/Run/Piece", "Lonely", "late");
    // The second warning is added behind the first, hence back().
    EXPECT_EQ(DataWarnings::All().back(), "/Run/Piece: Lonely: late");
}

}  // namespace
