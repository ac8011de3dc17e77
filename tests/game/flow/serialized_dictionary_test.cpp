#include "game/flow/serialized_dictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Dictionary = SerializedDictionary<int, std::string>;

std::map<int, std::string> Sorted(const Dictionary& d) {
    return {d.begin(), d.end()};
}

TEST(SerializedDictionary, RebuildsTheMapFromItsLists) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<std::string> values;
        std::map<int, std::string> expected;
    };
    const Case cases[] = {
        {"parallel", {0, 1, 2}, {"A", "B", "C"}, {{0, "A"}, {1, "B"}, {2, "C"}}},
        {"repeated key: the later wins", {0, 1, 1}, {"A", "B", "C"}, {{0, "A"}, {1, "C"}}},
        {"more keys than values", {0, 1, 2}, {"A", "B"}, {{0, "A"}, {1, "B"}}},
        {"more values than keys", {5}, {"A", "B"}, {{5, "A"}}},
        {"empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary d;
        d[42] = "stale";  // whatever the map held before is replaced
        d.keyData = c.keys;
        d.valueData = c.values;
        d.OnAfterDeserialize();
        EXPECT_EQ(Sorted(d), c.expected);
    }
}

TEST(SerializedDictionary, StoringAndLoadingAgainGivesTheSameMap) {
    Dictionary d;
    d[3] = "three";
    d[1] = "one";
    d[2] = "two";
    d.keyData = {9};
    d.OnBeforeSerialize();
    ASSERT_EQ(d.keyData.size(), 3u);
    ASSERT_EQ(d.valueData.size(), 3u);
    for (std::size_t i = 0; i < d.keyData.size(); ++i) EXPECT_EQ(d.at(d.keyData[i]), d.valueData[i]);
    Dictionary loaded;
    loaded.keyData = d.keyData;
    loaded.valueData = d.valueData;
    loaded.OnAfterDeserialize();
    EXPECT_EQ(Sorted(loaded), Sorted(d));
}

}  // namespace
