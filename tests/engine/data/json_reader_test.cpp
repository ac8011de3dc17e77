/*
 * Checks that JsonReader::Parse builds the same document as nlohmann's own parser for valid text,
 * and that it refuses hostile text with a DataError that names the file and the place.
 * NestedArrays makes input of a chosen depth, and ErrorOf turns a failed parse into its message so
 * the tests can compare strings. Messages are matched by their start, which leaves the rest of the
 * wording free.
 */
#include "engine/data/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/data/data_error.h"

namespace {

using engine::DataError;
using engine::JsonReader;
using nlohmann::json;

// `levels` arrays inside each other around a number.
std::string NestedArrays(std::size_t levels) {
    return std::string(levels, '[') + "1" + std::string(levels, ']');
}

// Only DataError is caught, so an exception of another type escapes and fails the test. The
// default file name is the one the expected messages start with.
std::string ErrorOf(const std::string& text, const std::string& file = "Levels/Level_Test.json") {
    try {
        JsonReader::Parse(text, file);
    } catch (const DataError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(JsonReader, BuildsTheSameDocumentAsTheLibrary) {
    const std::string text = R"({"objects": [{"name": "Run", "n": -3, "u": 18446744073709551615, "f": 0.25,
        "flags": [true, false, null], "empty": {}, "none": [], "text": "a\"b\u00e9"}], "version": 1})";
    EXPECT_EQ(JsonReader::Parse(text, "a.json"), json::parse(text));
}

TEST(JsonReader, NestingUpToTheLimitIsReadAndOneLevelMoreIsRefused) {
    EXPECT_EQ(JsonReader::Parse(NestedArrays(JsonReader::kMaxDepth), "a.json"),
              json::parse(NestedArrays(JsonReader::kMaxDepth)));
    const std::string error = ErrorOf(NestedArrays(JsonReader::kMaxDepth + 1));
    // rfind with position 0 can match only at the very start, so a result of 0 means the error
    // begins with this text. The path is cut after eight steps, although the input is 257 levels
    // deep.
    EXPECT_EQ(error.rfind(
                  "Levels/Level_Test.json: /0/0/0/0/0/0/0/0/...: objects and lists nest deeper than 256", 0),
              0u)
        << error;
}

TEST(JsonReader, HostileTextFailsWithTheFileAndThePlace) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // the start of the error
    };
    // Columns count from 1 and point at the offending text: in the radius case the 1 of 1e309 is
    // the 41st character. A duplicate key is reported with the path of the object that holds it,
    // then the key; the root object is shown as /.
    const Case cases[] = {
        {"objects 20000 deep",
         [] {
             std::string t;
             for (int i = 0; i < 20000; ++i) t += "{\"a\":";
             return t + "1" + std::string(20000, '}');
         }(),
         "Levels/Level_Test.json: /a/a/a/a/a/a/a/a/...: objects and lists nest deeper than 256 levels"},
        {"arrays 70000 deep", NestedArrays(70000),
         "Levels/Level_Test.json: /0/0/0/0/0/0/0/0/...: objects and lists nest deeper than 256 levels"},
        {"number beyond a double", R"({"objects": [{"components": [{"radius": 1e309}]}]})",
         "Levels/Level_Test.json: line 1, column 41: /objects/0/components/0/radius: the number 1e309 is too "
         "large"},
        {"negative number beyond a double", "{\"a\": [1,\n -1e400]}",
         "Levels/Level_Test.json: line 2, column 2: /a/1: the number -1e400 is too large"},
        {"duplicate field of a component",
         R"({"objects": [{"components": [{"type": "Collider", "radius": 1, "radius": 2}]}]})",
         "Levels/Level_Test.json: /objects/0/components/0: radius: the key is given twice"},
        {"duplicate object entry", R"({"objects": [], "objects": [{"name": "Lost"}]})",
         "Levels/Level_Test.json: /: objects: the key is given twice"},
        {"syntax error", "{\"a\": 1,\n  \"b\": }",
         "Levels/Level_Test.json: line 2, column 8: JSON syntax error"},
        {"empty file", "", "Levels/Level_Test.json: line 1, column 1: JSON syntax error"},
        {"trailing text", "{} {}", "Levels/Level_Test.json: line 1, column 4: JSON syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = ErrorOf(c.text);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// Duplicates count per object: x appears four times here, but once in each of four objects.
TEST(JsonReader, TheSameKeyInDifferentObjectsIsNotADuplicate) {
    const json doc =
        JsonReader::Parse(R"({"a": {"x": 1}, "b": {"x": 2}, "c": [{"x": 3}, {"x": 4}]})", "a.json");
    EXPECT_EQ(doc["b"]["x"], 2);
    EXPECT_EQ(doc["c"][1]["x"], 4);
}

}  // namespace
