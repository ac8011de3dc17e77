// The data layer's check mode: a file read as a load would read it, with no hook run and nothing
// left behind, and the report that lists what a check finds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"
#include "engine/data/check_report.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_error.h"
#include "engine/data/data_warnings.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"

using namespace engine;

namespace {

// Counts hook runs over all probes. SetUp resets it, so 0 after a check means that no hook ran.
int g_hooks = 0;

// One plain field and one reference by id are enough to provoke both an unknown field and a
// dangling id.
class CheckProbe : public Component {
public:
    float speed = 1;
    Ref<SceneObject> target;
    static void Describe(Describer<CheckProbe>& d) {
        d.Field("speed", &CheckProbe::speed).Field("target", &CheckProbe::target);
    }

protected:
    void OnCreated() override { ++g_hooks; }
    void OnEnabled() override { ++g_hooks; }
};

class CheckModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files name the component by this string, so it has to be registered before one is
        // read.
        ComponentRegistry::Register<CheckProbe>("CheckProbe");
        // The process id keeps test programs that run at the same time out of each other's folder,
        // which TearDown deletes.
        root = std::filesystem::temp_directory_path() / ("snowroll_check_mode_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Templates");
        Resources::SetRoot(root);
        // Root and cache are static and outlast a test; clearing makes sure that T.json is read
        // from this test's folder and not remembered from an earlier one.
        Resources::ClearCache();
        g_hooks = 0;
    }
    void TearDown() override {
        Resources::ClearCache();
        std::filesystem::remove_all(root);
    }
    // The parent folder must exist already, since ofstream does not create it; SetUp makes only
    // Templates.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root / relative) << text;
    }

    std::filesystem::path root;
};

// The text goes to Templates/T.json whatever isTemplate says; the flag only selects the rules to
// check by, such as exactly one root for a template.
struct FileCase {
    const char* name;
    const char* text;
    bool isTemplate;
    const char* error;  // empty: the file is sound
};

// Places in the errors are built from object names, so Aim under Root is /Root/Aim. An inner
// template that cannot be used has no name yet and appears under its path, /Root/Templates/Gone.
const FileCase kFileCases[] = {
    {"sound template",
     R"({"objects": [{"name": "Root", "id": "r", "components": [{"type": "CheckProbe", "speed": 2, "target": "@r"}],
        "children": [{"name": "Child", "components": [{"type": "CheckProbe"}]}]}]})",
     true, ""},
    {"sound scene of two roots",
     R"({"objects": [{"name": "A", "components": [{"type": "CheckProbe"}]}, {"name": "B"}]})", false, ""},
    {"unknown field", R"({"objects": [{"name": "Root", "components": [{"type": "CheckProbe", "sped": 2}]}]})",
     true, "Templates/T.json: /Root: CheckProbe.sped: unknown field"},
    {"dangling id",
     R"({"objects": [{"name": "Root", "children": [{"name": "Aim", "components": [{"type": "CheckProbe", "target": "@ghost"}]}]}]})",
     true, "Templates/T.json: /Root/Aim: CheckProbe.target: no object with the id \"ghost\" in this file"},
    {"two roots in a template", R"({"objects": [{"name": "A"}, {"name": "B"}]})", true,
     "Templates/T.json: /: objects: a template holds exactly one root object"},
    {"scene without a list of objects", R"({"name": "Loose"})", false,
     "Templates/T.json: expected {\"objects\": [...]} at the top"},
    {"missing inner template",
     R"({"objects": [{"name": "Root", "children": [{"template": "Templates/Gone"}]}]})", true,
     "Templates/T.json: /Root/Templates/Gone: template: cannot use the template"},
};

// Joins the scratch folder of CheckModeTest with a FileCase, so each case runs as a test of its
// own with a fresh folder and counter.
class CheckFileTest : public CheckModeTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(CheckFileTest, ReportsWhatALoadWouldAndRunsNoHookNorKeepsAnObject) {
    const FileCase& c = GetParam();
    Write("Templates/T.json", c.text);
    World world;
    // Stays empty unless Check throws, which is what a sound file must show. An exception other
    // than DataError is not caught and fails the test.
    std::string error;
    try {
        SceneLoader::Check(world, "Templates/T.json", c.isTemplate);
    } catch (const DataError& e) {
        error = e.what();
    }
    if (std::string(c.error).empty()) {
        EXPECT_EQ(error, "");
    } else {
        // The expected text may stand anywhere in the message, so a case can give just the part
        // that matters.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Holds for sound and failing files alike: a check that succeeds must not leave its objects
    // behind either.
    EXPECT_EQ(g_hooks, 0);
    EXPECT_TRUE(world.Roots().empty());
}

// Test names may hold only letters, digits and underscores, so "unknown field" becomes
// unknown_field. Case names must still differ after this replacement.
INSTANTIATE_TEST_SUITE_P(Files, CheckFileTest, ::testing::ValuesIn(kFileCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST_F(CheckModeTest, ACheckedFileStillLoadsForRealAfterwards) {
    Write("Templates/T.json", R"({"objects": [{"name": "Root", "components": [{"type": "CheckProbe"}]}]})");
    World world;
    // Check and Instantiate use the same world and file, so one root and two hook runs at the end
    // show that the check added nothing of its own.
    SceneLoader::Check(world, "Templates/T.json", true);
    SceneObject& built = SceneLoader::Instantiate(world, "Templates/T.json");
    EXPECT_EQ(built.Name(), "Root");
    EXPECT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(g_hooks, 2);  // OnCreated and OnEnabled of the real load only
}

TEST(CheckReportTest, LinesNamePlaceAndSeverityAndASecondReportOfOneFindingIsDropped) {
    CheckReport report;
    report.Error("Levels/Level_A.json", "/Level_A/Run", "Collider.size", "too small");
    // An empty place prints as "/" and an empty field as "-", so the line keeps its four parts.
    report.Warning("Templates/B.json", "", "", "no scene or level uses this template");
    // ErrorText takes a finished line, and only the severity is put before it.
    report.ErrorText("Materials/C.json: shader: expected a shader name");
    // Equal to the first error in every part, so it is neither printed nor counted again.
    report.Error("Levels/Level_A.json", "/Level_A/Run", "Collider.size", "too small");
    report.Warning("Levels/Level_A.json", "/Level_A/Run", "Collider.size", "too small");  // not the error
    // The inner line break becomes a space and the last one is dropped, which keeps one finding on
    // one line.
    report.ErrorText("Shaders/D.frag:2: error: syntax error\n(shader did not compile)\n");
    // Files are counted by this call alone: the findings name four files, yet the summary says 2.
    report.CountFile();
    report.CountFile();

    std::ostringstream out;
    report.Print(out);
    // Findings appear in the order of their first report, with errors and warnings mixed.
    EXPECT_EQ(out.str(),
              "error: Levels/Level_A.json: /Level_A/Run: Collider.size: too small\n"
              "warning: Templates/B.json: /: -: no scene or level uses this template\n"
              "error: Materials/C.json: shader: expected a shader name\n"
              "warning: Levels/Level_A.json: /Level_A/Run: Collider.size: too small\n"
              "error: Shaders/D.frag:2: error: syntax error (shader did not compile)\n"
              "check: 3 errors, 2 warnings in 2 files\n");
    EXPECT_EQ(report.ExitCode(), 1);
}

TEST(CheckReportTest, WarningsAloneExitZero) {
    struct Case {
        int errors;
        int warnings;
        int exitCode;
        const char* summary;
    };
    // One error is enough for exit code 1, and three warnings still give 0. The noun is singular
    // for exactly 1, so it reads "0 errors" but "1 error".
    const Case cases[] = {
        {0, 0, 0, "check: 0 errors, 0 warnings in 0 files"},
        {0, 3, 0, "check: 0 errors, 3 warnings in 0 files"},
        {1, 0, 1, "check: 1 error, 0 warnings in 0 files"},
        {2, 1, 1, "check: 2 errors, 1 warning in 0 files"},
    };
    for (const Case& c : cases) {
        CheckReport report;
        // The number keeps the messages different; equal ones would be dropped as repeats and the
        // totals would fall short.
        for (int i = 0; i < c.errors; ++i) report.Error("F.json", "/O", "T.f", "e" + std::to_string(i));
        for (int i = 0; i < c.warnings; ++i) report.Warning("F.json", "/O", "T.f", "w" + std::to_string(i));
        EXPECT_EQ(report.ExitCode(), c.exitCode) << c.summary;
        EXPECT_EQ(report.Summary(), c.summary);
    }
}

TEST(DataWarningsTest, ATurnedOffEchoKeepsTheWarningButPrintsNothing) {
    DataWarnings::Clear();
    DataWarnings::SetEchoed(false);
    ::testing::internal::CaptureStderr();
    DataWarnings::Report("F.json: /O: T.f: quiet");
    const std::string quiet = ::testing::internal::GetCapturedStderr();
    // The setting is static, so switching it back on serves the second half of this test and also
    // whatever runs after it.
    DataWarnings::SetEchoed(true);
    ::testing::internal::CaptureStderr();
    DataWarnings::Report("F.json: /O: T.f: loud");
    const std::string loud = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(quiet, "");
    EXPECT_EQ(loud, "warning: F.json: /O: T.f: loud\n");
    // Both warnings are kept, the quiet one too. ASSERT stops the test here if the list is short,
    // before it is indexed.
    ASSERT_EQ(DataWarnings::All().size(), 2u);
    EXPECT_EQ(DataWarnings::All()[0], "F.json: /O: T.f: quiet");
    DataWarnings::Clear();
}

}  // namespace
