// Broken and hostile material, texture and terrain data, read from a scratch assets folder:
// each fails with a DataError naming file, object and field instead of crashing, allocating
// the machine or passing a number that does not fit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/scene_loader.h"
#include "engine/render/material.h"
#include "engine/render/render_module.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
#include "gl_test_context.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The signature and header chunk of a PNG claiming the given size; enough for the size check,
// which must refuse it before any decoding.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // The hex escape ends at the P, which is not a hex digit, so the first byte is 0x89 followed
    // by the letters.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // PNG stores its integers with the highest byte first: 4097 becomes 00 00 10 01.
    auto big = [&bytes](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    };
    // The length of the IHDR data: 4 bytes of width, 4 of height and the 5 below.
    big(13);
    bytes += "IHDR";
    big(width);
    big(height);
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // after the second byte.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    big(0);                                           // the checksum is not read for the size
    return bytes;
}

// Gives each test a scratch assets folder and makes it the resource root for as long as the test
// runs. The helpers turn a load into a string, either the DataError's message or "(loaded)", so a
// case that wrongly loads shows up as a plain text mismatch. Other exceptions are not caught and
// fail the test.
class RenderHostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        test::RequireGl();
        RegisterRenderModule();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        base = fs::temp_directory_path() / ("snowroll_render_hostile_" + std::to_string(::getpid()));
        root = base / "assets";
        fs::create_directories(root / "Materials");
        fs::create_directories(root / "Textures");
        // A sibling of the assets folder: outside the root, so links to it must be refused, yet
        // under base, so TearDown removes it too.
        fs::create_directories(base / "outside");
        // The materials under test name the Lit shader, which has to be found under the scratch
        // root; otherwise they would fail for a missing shader instead of the fault being tested.
        fs::copy(fs::path(SNOWROLL_ASSETS) / "Shaders", root / "Shaders", fs::copy_options::recursive);
        Resources::SetRoot(root);
    }
    void TearDown() override {
        // The root goes back before the folder is deleted, so it does not go on naming a folder
        // that is gone.
        Resources::SetRoot(SNOWROLL_ASSETS);
        fs::remove_all(base);
    }
    // The temporary stream closes at the end of its statement, so the bytes are on disk before the
    // cache is cleared. Clearing matters because the cases rewrite the same Bad.json: a cached
    // result of the previous case could otherwise answer for the next. The parent folder must
    // already exist.
    void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        Resources::ClearCache();
    }
    std::string MaterialError(const std::string& text) {
        Write(root / "Materials/Bad.json", text);
        try {
            Material::Load("Materials/Bad");
        } catch (const DataError& e) {
            return e.what();
        }
        return "(loaded)";
    }
    // The fields are spliced in as raw JSON text, so literals such as 3e9 reach the parser as
    // written. The document is passed in memory, and the level path only serves to name it in
    // messages. After a successful load the terrain stays in the fixture's world, which later
    // object counts must allow for.
    std::string TerrainError(const std::string& fields) {
        const json doc = json::parse(
            R"({"objects": [{"name": "Ground", "components": [{"type": "Terrain", )" + fields + "}]}]}");
        try {
            SceneLoader::LoadDocument(world, doc, "Levels/Level_Bad.json");
        } catch (const DataError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    fs::path base;
    fs::path root;
    World world;
};

TEST_F(RenderHostileFiles, MaterialNumbersThatDoNotFitFailNamingFileAndKey) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The limits differ by stage. 1e39 is a valid double but exceeds a float's maximum of about
    // 3.4e38, so the field check refuses it. 1e309 exceeds even a double, so parsing itself fails
    // and the message gives a line and column. 4294967296 is 2^32, which cut to 32 bits would
    // silently become 0. A repeated key is refused instead of one value quietly winning.
    const Case cases[] = {
        {R"({"shader": "Lit", "floats": {"_Glossiness": 1e39}})",
         "Materials/Bad.json: floats._Glossiness: expected a number that a float can hold, got 1e+39"},
        {R"({"shader": "Lit", "vectors": {"_MainTex_ST": [1, -1e300]}})",
         "Materials/Bad.json: vectors._MainTex_ST: expected 1 to 4 numbers that a float can hold, got "
         "-1e+300"},
        {R"({"shader": "Lit", "vectors": {"_Wind": 1e39}})",
         "Materials/Bad.json: vectors._Wind: expected 1 to 4 numbers that a float can hold, got 1e+39"},
        {R"({"shader": "Lit", "colors": {"_Color": [1, 1e39, 1]}})",
         "Materials/Bad.json: colors._Color: expected 1 to 4 numbers that a float can hold, got 1e+39"},
        {R"({"shader": "Lit", "queue": 4294967296})",
         "Materials/Bad.json: queue: expected a whole number that an int can hold, got 4294967296"},
        {R"({"shader": "Lit", "floats": {"_Glossiness": 1e309}})",
         "Materials/Bad.json: line 1, column 45: /floats/_Glossiness: the number 1e309 is too large"},
        {R"({"shader": "Lit", "floats": {"_A": 1, "_A": 2}})",
         "Materials/Bad.json: /floats: _A: the key is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = MaterialError(c.text);
        // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
        // the rest of the message free.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST_F(RenderHostileFiles, AMaterialOrTextureSymlinkedOutOfTheAssetsIsRefused) {
    // The content is a valid material, so its location is the only reason left to refuse it.
    Write(base / "outside/Stolen.json", R"({"shader": "Lit"})");
    Write(base / "outside/Stolen.png", PngHeader(4, 4));
    fs::create_symlink(base / "outside/Stolen.json", root / "Materials/Stolen.json");
    // Here the folder is the link and the file inside it is an ordinary one, so looking at the
    // last part of the path alone would not notice.
    fs::create_directory_symlink(base / "outside", root / "Textures/Linked");
    try {
        Material::Load("Materials/Stolen");
        // Reached only if the load returned; ADD_FAILURE records the failure without throwing, so
        // the catch below is not involved.
        ADD_FAILURE() << "followed a symlink out of the assets";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Materials/Stolen.json: the path leaves the assets folder", 0),
                  0u)
            << e.what();
    }
    // The texture is loaded on behalf of a material, so the message must lead with the material's
    // file and key before the texture's own path.
    const std::string error =
        MaterialError(R"({"shader": "Lit", "textures": {"_MainTex": "Textures/Linked/Stolen.png"}})");
    EXPECT_EQ(
        error.rfind("Materials/Bad.json: textures._MainTex: Textures/Linked/Stolen.png: the path leaves the "
                    "assets folder",
                    0),
        0u)
        << error;
}

TEST_F(RenderHostileFiles, AnImageLargerThanATextureMayBeIsRefusedFromItsHeader) {
    // One texel over on one side is enough to be refused, however small the other side is.
    Write(root / "Textures/Huge.png", PngHeader(Texture::kMaxSize + 1, 16));
    const std::string error =
        MaterialError(R"({"shader": "Lit", "textures": {"_MainTex": "Textures/Huge.png"}})");
    EXPECT_EQ(error,
              "Materials/Bad.json: textures._MainTex: Textures/Huge.png: the image is 4097 × 16 texels; a "
              "texture is at most 4096 a side");
}

TEST_F(RenderHostileFiles, TerrainResolutionsOutsideTheGridLimitsFailNamingFileObjectAndField) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // Covers values that fit an int but not the grid (1026 and 1 lie just outside either end),
    // values that do not fit an int, whether written whole or as 3e9, and floats out of range in
    // the size and in a single height. The message names the range that was broken, so the first
    // two cases differ.
    const Case cases[] = {
        {R"("resolution": 2147483647)",
         "Levels/Level_Bad.json: /Ground: Terrain.resolution: expected a whole number from 2 to 1025, got "
         "2147483647"},
        {R"("resolution": 4294967296)",
         "Levels/Level_Bad.json: /Ground: Terrain.resolution: expected a whole number from -2147483648 to "
         "2147483647, got 4294967296"},
        {R"("resolution": 3e9)",
         "Levels/Level_Bad.json: /Ground: Terrain.resolution: expected a whole number from -2147483648 to "
         "2147483647, got 3000000000.0"},
        {R"("resolution": 8e61)",
         "Levels/Level_Bad.json: /Ground: Terrain.resolution: expected a whole number"},
        {R"("resolution": 1026)",
         "Levels/Level_Bad.json: /Ground: Terrain.resolution: expected a whole number from 2 to 1025, got "
         "1026"},
        {R"("resolution": 1)",
         "Levels/Level_Bad.json: /Ground: Terrain.resolution: expected a whole number from 2 to 1025, got 1"},
        {R"("size": [10, 1e39, 10])",
         "Levels/Level_Bad.json: /Ground: Terrain.size: expected [x, y, z] of numbers"},
        {R"("heights": [0, 1e39, 0, 0], "resolution": 2)",
         "Levels/Level_Bad.json: /Ground: Terrain.heights[1]: expected a number of at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string error = TerrainError(c.fields);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // A failed load must leave nothing behind. The world is shared by all cases, so an object
        // left by one would show in the next.
        EXPECT_EQ(world.ObjectCount(), 0u);
    }
    // The upper limit is itself allowed. No heights are given, so their count cannot be what
    // decides here.
    EXPECT_EQ(TerrainError(R"("resolution": 1025, "size": [10, 1, 10])"), "(loaded)");
}

// Counts that size a mesh or a particle pool: a hostile one would hang the build or a frame.
TEST_F(RenderHostileFiles, MeshAndParticleCountsBeyondTheirLimitsFailNamingTheField) {
    struct Case {
        const char* component;
        const char* message;
    };
    // 4294967297 is 2^32 + 1, which cut to 32 bits would turn into 1. The 2 segments, 100001
    // particles and burst of -1 each miss their range by one.
    const Case cases[] = {
        {R"({"type": "MeshInstance", "mesh": "plane", "subdivisions": 2147483647})",
         "MeshInstance.subdivisions: expected a whole number from 1 to 1024"},
        {R"({"type": "MeshInstance", "mesh": "sphere", "segments": 2})",
         "MeshInstance.segments: expected a whole number from 3 to 512"},
        {R"({"type": "MeshInstance", "mesh": "sphere", "segments": 4294967297})",
         "MeshInstance.segments: expected a whole number"},
        {R"({"type": "Particles", "maxParticles": 100001})",
         "Particles.maxParticles: expected a whole number from 0 to 100000"},
        {R"({"type": "Particles", "burst": -1})",
         "Particles.burst: expected a whole number from 0 to 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Each case supplies a whole component object, unlike TerrainError, which fills in the
        // fields of a Terrain.
        const json doc = json::parse(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                                     c.component + "]}]}");
        std::string error = "(loaded)";
        try {
            SceneLoader::LoadDocument(world, doc, "Levels/Level_Bad.json");
        } catch (const DataError& e) {
            error = e.what();
        }
        // The place and the field are looked for separately, so the cases need not repeat the file
        // and object.
        EXPECT_NE(error.find("Levels/Level_Bad.json: /Thing: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(world.ObjectCount(), 0u);
    }
}

TEST_F(RenderHostileFiles, TerrainHeightsThatDoNotMatchTheResolutionFailAtLoadNamingTheFile) {
    EXPECT_EQ(TerrainError(R"("resolution": 3, "heights": [0, 1])"),
              "Levels/Level_Bad.json: /Ground: Terrain.heights: expected 9 values (resolution × resolution), "
              "got 2");
    // Heights come before the resolution here, so their number can be judged only once both fields
    // have been read.
    EXPECT_EQ(TerrainError(R"("heights": [0, 1, 0, 1], "resolution": 2)"), "(loaded)");  // any field order

    // An instance that changes only the resolution of a template's terrain breaks the pair too.
    Write(root / "Ground.json", R"({"name": "Ground", "components": [{"type": "Terrain", "resolution": 2,
                                     "heights": [0, 1, 0, 1]}]})");
    // The template is consistent by itself, with 2 × 2 = 4 heights. The override raises the
    // resolution to 3, which needs 9, while the 4 heights are inherited, so the check has to run
    // on the merged component.
    const json level =
        json::parse(R"({"objects": [{"template": "Ground", "overrides": {"Terrain": {"resolution": 3}}}]})");
    try {
        SceneLoader::LoadDocument(world, level, "Levels/Level_Bad.json");
        ADD_FAILURE() << "loaded a terrain of 3 × 3 with 4 heights";
    } catch (const DataError& e) {
        // The message names the level and the object in it, where the override stands, not the
        // template's file.
        EXPECT_EQ(std::string(e.what()),
                  "Levels/Level_Bad.json: /Ground: Terrain.heights: expected 9 values (resolution × "
                  "resolution), got 4");
    }
    EXPECT_EQ(world.ObjectCount(), 1u);  // the one good terrain of the first part
}

}  // namespace
}  // namespace engine
