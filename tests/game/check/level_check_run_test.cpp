// `snowroll --check` on the shipped data and on copies of it with one fault each: every kind of
// problem is found, named by file, object and field, and sets the exit code.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

using nlohmann::json;

struct CheckResult {
    // Stays -1 when the program could not be started, a value no test here expects, so a failed
    // start cannot pass for a result.
    int exitCode = -1;
    std::string out;  // the report on stdout
    std::string err;
};

class LevelCheckRun : public GameRunFixture {
protected:
    // Runs the game with `args`, its stdout and stderr kept in files of the test's folder.
    CheckResult RunCheck(std::vector<std::string> args) {
        const std::filesystem::path outFile = dir / "out.txt";
        const std::filesystem::path errFile = dir / "err.txt";
        std::string program = SNOWROLL_BINARY;
        std::vector<char*> argv{program.data()};
        for (std::string& a : args) argv.push_back(a.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The redirections are carried out in the child, so the test's own output is untouched.
        // O_TRUNC matters when one test runs the check twice: the second report replaces the first
        // instead of being mixed with its remains.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        // Passing `environ` hands the child the test's current environment, which is how a
        // variable set with setenv before the call reaches the game. The result is an error
        // number, with 0 for success.
        const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        CheckResult result;
        // The exit code is collected before the files are read, so that the report is complete by
        // then.
        if (started == 0) result.exitCode = WaitGame(pid);
        result.out = ReadText(outFile);
        result.err = ReadText(errFile);
        return result;
    }

    // A copy of the shipped assets in the test's folder, for one fault to be put in.
    std::filesystem::path CopyAssets() {
        // Call this once per test: a plain recursive copy throws when it meets files that already
        // exist. Edits go to the copy, so one test's fault cannot reach another test or the
        // shipped folder.
        const std::filesystem::path copy = dir / "assets";
        std::filesystem::copy(SNOWROLL_ASSETS, copy, std::filesystem::copy_options::recursive);
        return copy;
    }

    // Returns the lines of `text` that start with `prefix`, in order and without their newlines.
    // Searching backwards from position 0 can match at the very start only, so a prefix further
    // along a line does not count.
    static std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
};

// Warnings are allowed here; the summary must still say 0 errors and appear exactly once.
TEST_F(LevelCheckRun, TheShippedDataHasNoErrors) {
    const CheckResult result = RunCheck({"--check"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(Lines(result.out, "error: ").empty()) << result.out;
    EXPECT_EQ(Lines(result.out, "check: 0 errors, ").size(), 1u) << result.out;
}

// A usage error has its own exit code, 2, apart from the 1 for faults in the data. The valid
// Meadow comes first to show that one good name does not carry a bad one through, and the empty
// stdout shows that no report was begun for it.
TEST_F(LevelCheckRun, ALevelNameTheGameDoesNotKnowIsAUsageError) {
    // The second name would lead out of the assets folder: it is refused like any unknown one.
    for (const std::string name : {"Atlantis", "/../../../../../tmp/x"}) {
        const CheckResult result = RunCheck({"--check", "Meadow", name});
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_NE(result.err.find("--check: no level named \"" + name + "\""), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// ---- One fault per kind ----

void EditJson(const std::filesystem::path& file, const std::function<void(json&)>& edit) {
    // Reads the whole file, lets `edit` change the document in memory and writes it back. The
    // input stream's scope ends before the same path is opened for writing, which truncates it.
    // Text that is not JSON makes the read throw.
    json document;
    {
        std::ifstream in(file);
        in >> document;
    }
    edit(document);
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the game is started on it.
    std::ofstream(file) << document.dump(2);
}

// Returns a reference into the document, so an edit made through it ends up in the file that
// EditJson writes.
json& MeadowRoot(json& level) {
    return level["objects"][0];
}

// Relies on the Run being the root's first child; the objects below it are looked up by name or
// appended.
json& MeadowRun(json& level) {
    return MeadowRoot(level)["children"][0];
}

// Objects are found by name, so the fixture holds whatever Meadow's layout becomes.
json& Named(json& list, const std::string& name) {
    for (json& o : list)
        if (o.value("name", "") == name) return o;
    // FAIL can't be used in a function that returns a value, so the failure is recorded and the
    // list itself is returned to have something to refer to.
    ADD_FAILURE() << "the fixture has no object " << name;
    return list;
}

// Erases the first object of that name and returns at once, since erasing shifts the later
// indices. A missing name fails the test: without that, an edit that changed nothing would look
// like a fault the check overlooked.
void RemoveNamed(json& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].value("name", "") == name) {
            list.erase(i);
            return;
        }
    }
    FAIL() << "the fixture has no object " << name;
}

struct Fault {
    const char* name;
    const char* file;  // under assets/
    std::function<void(json&)> edit;
    // 1 for a fault reported as an error, 0 for one that is merely a warning.
    int exitCode;
    const char* line;  // a line of the report that must be there, in full or up to its end
};

// Test listings show the fault's name instead of the record's bytes.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

const Fault kFaults[] = {
    {"unknown field", "Levels/Level_Meadow.json",
     [](json& l) {
         // Indexing a JSON object with a key it lacks inserts the key, so the misspelt field is
         // added and the rest of the component stays as shipped.
         Named(MeadowRoot(l)["children"], "Cameras")["components"][0]["_cameraDictionry"] = json::object();
     },
     1,
     "error: Levels/Level_Meadow.json: /Level_Meadow/Cameras: CameraController._cameraDictionry: unknown "
     "field"},
    {"dangling id", "Levels/Level_Meadow.json",
     [](json& l) { RemoveNamed(MeadowRoot(l)["children"], "EndCamera"); }, 1,
     "error: Levels/Level_Meadow.json: /Level_Meadow/Cameras: "
     "CameraController._cameraDictionary.valueData[2]: no "
     "object with the id \"endCam\" in this file"},
    {"missing pool kind", "Scenes/Main.json",
     [](json& s) {
         // Keys and values are parallel arrays, so the same index goes from both. Erasing from one
         // alone would pair the later kinds with the wrong pools and add a second fault.
         json& pool = s["objects"][1]["components"][0]["Dictionary"];
         pool["keyData"].erase(1);
         pool["valueData"].erase(1);
     },
     1, "error: Scenes/Main.json: /ObjectPool: ObjectPool.Dictionary: no pool for FeverSound (key 1)"},
    {"zone outside the lane", "Levels/Level_Meadow.json",
     [](json& l) {
         // The zone is placed at x 40 and reported from 37.0 to 43.0, its centre plus and minus
         // half its width.
         MeadowRun(l)["children"].push_back({{"template", "Templates/IcePatch"},
                                             {"name", "Astray"},
                                             {"transform", {{"position", {40, 0, -50}}}}});
     },
     1,
     "error: Levels/Level_Meadow.json: /Level_Meadow/Run/Astray: transform.position: the Ice zone (x "
     "37.0..43.0, "
     "z -52.5..-46.0) lies outside the lane"},
    {"finish line out of reach", "Levels/Level_Meadow.json",
     [](json& l) { RemoveNamed(MeadowRun(l)["children"], "Ground3"); }, 1,
     "error: Levels/Level_Meadow.json: /Level_Meadow/Run/Ground2: transform.position: no ground under the "
     "run from "
     "z -78.4 to z -117.4"},
    {"lane closed by hazards", "Levels/Level_Meadow.json",
     [](json& l) {
         // The scale of 4 applies to x, across the lane; the other axes keep the template's size.
         MeadowRun(l)["children"].push_back(
             {{"template", "Templates/Lava"},
              {"name", "LavaWall"},
              {"transform", {{"position", {0, 0, -50}}, {"scale", {4, 1, 1}}}}});
     },
     1,
     "error: Levels/Level_Meadow.json: /Level_Meadow/Run/LavaWall: transform.position: hazards close the "
     "lane from "
     "side to side from z -46.6 to z -52.1 (/Level_Meadow/Run/LavaWall)"},
    {"a camera missing", "Levels/Level_Meadow.json",
     [](json& l) {
         json& cameras = Named(MeadowRoot(l)["children"], "Cameras")["components"][0]["_cameraDictionary"];
         cameras["keyData"].erase(0);
         cameras["valueData"].erase(0);
     },
     1,
     "error: Levels/Level_Meadow.json: /Level_Meadow/Cameras: CameraController._cameraDictionary: no virtual "
     "camera "
     "for Player"},
    {"no finish line", "Levels/Level_Meadow.json",
     [](json& l) { RemoveNamed(MeadowRoot(l)["children"], "FinishArea"); }, 1,
     "error: Levels/Level_Meadow.json: /Level_Meadow: GameEndFinishTriggerBehaviour: the level has no finish "
     "line"},
    {"root without a level component", "Levels/Level_Meadow.json",
     [](json& l) { MeadowRoot(l)["components"] = json::array(); }, 1,
     "error: Levels/Level_Meadow.json: /Level_Meadow: LevelBase: the root object has no LevelBase"},
    {"missing template", "Levels/Level_Meadow.json",
     [](json& l) { Named(MeadowRun(l)["children"], "Rock1")["template"] = "Templates/Boulder"; }, 1,
     "error: Levels/Level_Meadow.json: /Level_Meadow/Run/Rock1: template: cannot use the template: "},
    {"a template no level uses", "Templates/Spare.json",
     [](json& t) {
         // Replaces the document outright, because this file is not among the shipped ones and
         // starts as an empty object. An unused template is harmless to play, so it is a warning
         // and the exit code stays 0.
         t = {{"objects", {{{"name", "Spare"}}}}};
     },
     0, "warning: Templates/Spare.json: /: -: no scene or level uses this template"},
    {"bad material", "Materials/GameRock.json", [](json& m) { m["shine"] = 1; }, 1,
     "error: Materials/GameRock.json: shine: unknown key"},
    {"bad sound", "Sounds/Coin.json",
     [](json& s) {
         s = json::array({1, 2});
     },
     1, "error: Sounds/Coin"},
    {"bad clip", "Animations/HeroIdle.json", [](json& c) { c["tracks"] = "none"; }, 1,
     "error: Animations/HeroIdle"},
    {"level listed without a file", "Scenes/Main.json",
     [](json& s) { s["objects"][0]["components"][3]["_levels"].push_back("Glacier"); }, 1,
     "error: Scenes/Main.json: /GameManager: GameController._levels: \"Glacier\" has no level file "
     "Levels/Level_Glacier.json"},
};

class LevelCheckFault : public LevelCheckRun, public ::testing::WithParamInterface<Fault> {};

// Each fault gets its own copy of the assets, is put into one file and is then looked for in the
// report of a real run.
TEST_P(LevelCheckFault, IsReportedByFileObjectAndFieldWithItsExitCode) {
    const Fault& fault = GetParam();
    const std::filesystem::path assets = CopyAssets();
    const std::filesystem::path file = assets / fault.file;
    // A fault may name a file that does not exist yet; EditJson needs something it can parse, so
    // an empty object is written first.
    if (!std::filesystem::exists(file)) std::ofstream(file) << "{}";
    EditJson(file, fault.edit);

    const CheckResult result = RunCheck({"--check", "--assets", assets.string(), "Meadow"});
    EXPECT_EQ(result.exitCode, fault.exitCode) << result.out << result.err;
    // Found once, though a bad level file is both read alone and built.
    int found = 0;
    // The first five characters, "error" or "warni", narrow the report to lines of the same
    // severity. Each is then compared with the start of the expected text, since some entries stop
    // before the part that comes from a parser or loader.
    for (const std::string& line : Lines(result.out, std::string(fault.line).substr(0, 5)))
        found += line.rfind(fault.line, 0) == 0 ? 1 : 0;
    EXPECT_EQ(found, 1) << "expected once: " << fault.line << "\nreport:\n" << result.out;
    // With a warning the summary must say 0 errors; with an error its count is left open, because
    // one fault may break more than one rule.
    const std::string summary = fault.exitCode == 0 ? "check: 0 errors, " : "check: ";
    EXPECT_EQ(Lines(result.out, summary).size(), 1u) << result.out;
}

// GoogleTest accepts letters, digits and underscores in these names, so "unknown field" becomes
// "unknown_field". Names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Faults, LevelCheckFault, ::testing::ValuesIn(kFaults), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The outcome depends on the machine: with a GL context the shader is compiled and the fault is an
// error, without one the test settles for the warning and exit code 0.
TEST_F(LevelCheckRun, AShaderThatDoesNotCompileIsAnErrorWhereGlCanBeHad) {
    const std::filesystem::path assets = CopyAssets();
    std::ofstream(assets / "Shaders/Unlit.frag")
        << "out vec4 colour;\nvoid main() { colour = vec4(1.0) +; }\n";
    const CheckResult result = RunCheck({"--check", "--assets", assets.string(), "Meadow"});
    if (result.out.find("no GL context could be made") != std::string::npos) {
        EXPECT_EQ(result.exitCode, 0);  // said so as a warning: the shader was only read
        return;
    }
    EXPECT_EQ(result.exitCode, 1) << result.out;
    bool found = false;
    // The stray `+` stands on the second line of the shader, hence the 2 after the file name: the
    // reported line must match the file as written.
    for (const std::string& line : Lines(result.out, "error: Shaders/Unlit.frag:2: "))
        found = found || line.find("(shader did not compile)") != std::string::npos;
    EXPECT_TRUE(found) << result.out;
}

// Two faults are planted, a shader that cannot compile and a closed lane. Without a context the
// first must go unreported and the second must still be found.
TEST_F(LevelCheckRun, WithoutAGlContextShadersAreOnlyReadAndThatIsAWarning) {
    const std::filesystem::path assets = CopyAssets();
    std::ofstream(assets / "Shaders/Unlit.frag")
        << "out vec4 colour;\nvoid main() { colour = vec4(1.0) +; }\n";
    EditJson(assets / "Levels/Level_Meadow.json", [](json& l) {
        MeadowRun(l)["children"].push_back(
            {{"template", "Templates/Lava"},
             {"name", "LavaWall"},
             {"transform", {{"position", {0, 0, -50}}, {"scale", {4, 1, 1}}}}});
    });
    // The offscreen driver makes its context through EGL: without the library there is none.
    setenv("SDL_VIDEO_EGL_DRIVER", (dir / "no_such_egl.so").c_str(), 1);
    const CheckResult result = RunCheck({"--check", "--assets", assets.string(), "Meadow"});
    // Removed as soon as the child has finished, so that later tests in this process start the
    // game with the usual driver.
    unsetenv("SDL_VIDEO_EGL_DRIVER");
    // Some machines still make a context despite the false library path; the case under test never
    // arises there, so it is skipped and not failed.
    if (result.out.find("no GL context could be made") == std::string::npos)
        GTEST_SKIP() << "this machine made a GL context without the EGL library:\n" << result.out;
    EXPECT_EQ(Lines(result.out, "warning: Shaders: /: -: no GL context could be made").size(), 1u)
        << result.out;
    // The broken shader was only read, so the one error is the closed lane: the level was still built.
    const std::vector<std::string> errors = Lines(result.out, "error: ");
    // Fatal, because the next check reads the first element.
    ASSERT_EQ(errors.size(), 1u) << result.out;
    EXPECT_NE(errors[0].find("/Level_Meadow/Run/LavaWall: transform.position: hazards close the lane"),
              std::string::npos);
    EXPECT_EQ(result.exitCode, 1);
}

}  // namespace
