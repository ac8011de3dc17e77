/*
 * Walks the asset folders by kind, loads each file through the engine's own loaders, then plays
 * scenes for a few frames, turning whatever throws into report entries so one bad file does not
 * hide the next. Run prepares the process, creates one Session and passes it first to the engine
 * checks and then to the game's. The Session carries the shared state: the report, whether a GL
 * context exists, and the set of templates reached so far. That set has to be filled by MarkUsed
 * before ReportUnusedTemplates reads it, so the unused-template pass comes last.
 */
#include "engine/app/check_runner.h"

#include <stdlib.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "engine/anim/animator_controller.h"
#include "engine/anim/pose_clip.h"
#include "engine/app/command_line_error.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_error.h"
#include "engine/data/data_warnings.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/device/device.h"
#include "engine/physics/physics_module.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// Fixed step for simulated frames, independent of real time: 10 frames advance the world by 1/6 of
// a second.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kUsageError = 2;

// A function-local static is built on first use, so SetGameChecks works however early it is
// called. The function stays empty until then, and Run tests for that.
CheckRunner::GameChecks& RegisteredGameChecks() {
    static CheckRunner::GameChecks checks;
    return checks;
}

// Gives paths one spelling for comparing and loading: "Templates/Tree.json" and "Templates/Tree"
// both become "Templates/Tree". The size test comes first because size() - 5 would wrap around on
// a shorter string. The match is case-sensitive.
std::string WithoutJson(std::string path) {
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0) path.resize(path.size() - 5);
    return path;
}

// Every string in a document, wherever it sits: template instances and fields that name a
// template to copy (a pool's) both count as uses.
void CollectStrings(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
    } else if (j.is_structured()) {
        // Iterating a JSON object yields its values, so key names are never collected. Numbers,
        // booleans and null fall through both branches.
        for (const auto& item : j) CollectStrings(item, out);
    }
}

// A preference file of its own, so a check never reads or rewrites the player's progress.
class ScratchPrefs {
public:
    ScratchPrefs() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string of our own.
        std::string pattern = (std::filesystem::temp_directory_path() / "snowroll_check_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        m_dir = pattern;
        Prefs::Open(m_dir / "prefs.json");
    }
    ~ScratchPrefs() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // A copy would own the same folder, and the first destructor to run would delete it under the
    // other.
    ScratchPrefs(const ScratchPrefs&) = delete;
    ScratchPrefs& operator=(const ScratchPrefs&) = delete;

private:
    std::filesystem::path m_dir;
};

// Returns null when no context can be made, which is a warning and not an error, so machines
// without graphics can still run the check. The caller turns null into HasGl() == false.
std::unique_ptr<GlContext> OpenHiddenContext(const AppOptions& options, CheckReport& report) {
    GlContext::Options window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.hidden = true;
    try {
        return std::make_unique<GlContext>(window);
    } catch (const std::exception& e) {
        report.Warning("Shaders", "/", "-",
                       std::string("no GL context could be made (") + e.what() +
                           "): shaders were read but not compiled");
        return nullptr;
    }
}

void CheckShaders(CheckRunner::Session& session) {
    // A set merges the two stages of a shader: "Shaders/snow.vert" and "Shaders/snow.frag" both
    // give "Shaders/snow", which is counted and loaded once. A base with just one of the two files
    // is still tried.
    std::set<std::string> bases;
    for (const char* extension : {".vert", ".frag"}) {
        for (const std::string& file : session.FilesOf("Shaders", extension))
            bases.insert(file.substr(0, file.size() - std::string(extension).size()));
    }
    for (const std::string& base : bases) {
        session.Report().CountFile();
        try {
            const std::shared_ptr<Shader> shader = Shader::Find(base);
            // Find covers the reading; asking for the program needs a live context, so it is
            // skipped without one.
            if (session.HasGl()) shader->Program();
        } catch (const std::exception& e) {
            session.Report().ErrorText(e.what());
        }
    }
}

void CheckEngineFiles(CheckRunner::Session& session) {
    for (const std::string& scene : session.FilesOf("Scenes", ".json")) session.CheckFile(scene, false);
    for (const std::string& file : session.FilesOf("Templates", ".json")) session.CheckFile(file, true);
    session.CheckEveryFile("Materials", ".json",
                           [](const std::string& path) { Material::Load(WithoutJson(path)); });
    CheckShaders(session);
    // An animation file is a controller (states over clips) or a clip (bone tracks).
    session.CheckEveryFile("Animations", ".json", [](const std::string& path) {
        if (Resources::LoadJson(path).contains("states")) {
            Resources::Load<AnimatorController>(WithoutJson(path));
        } else {
            Resources::Load<PoseClip>(WithoutJson(path));
        }
    });
    session.CheckEveryFile("Sounds", ".json",
                           [](const std::string& path) { Resources::Load<AudioClip>(WithoutJson(path)); });
}

}  // namespace

// ---- Session ----

CheckRunner::Session::Session(const AppOptions& options, CheckReport& report, bool hasGl)
    : m_options(options), m_report(report), m_hasGl(hasGl) {}

bool CheckRunner::Session::CheckFile(const std::string& path, bool isTemplate) {
    m_report.CountFile();
    // A fresh world per file, so nothing left by one file can affect the check of the next.
    World scratch;
    try {
        SceneLoader::Check(scratch, path, isTemplate);
        return true;
    } catch (const std::exception& e) {
        m_report.ErrorText(e.what());
        return false;
    }
}

std::vector<std::string> CheckRunner::Session::FilesOf(const std::string& folder,
                                                       const std::string& extension) const {
    std::vector<std::string> files;
    const std::filesystem::path root = Resources::Root();
    std::error_code ec;
    // A missing folder yields an empty list, so a project without, say, Sounds passes without an
    // error.
    if (!std::filesystem::is_directory(root / folder, ec)) return files;
    // The error_code forms of the iterator end the walk on a file system error instead of
    // throwing; files found before it are still returned.
    for (auto it = std::filesystem::recursive_directory_iterator(root / folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
        // Relative with forward slashes, as in "Materials/Ice.json", which is the form the loaders
        // and reports here use.
        files.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory iteration order is unspecified; sorting makes the report come out in the same
    // order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

void CheckRunner::Session::CheckEveryFile(const std::string& folder, const std::string& extension,
                                          const std::function<void(const std::string& path)>& load) {
    for (const std::string& file : FilesOf(folder, extension)) {
        m_report.CountFile();
        try {
            load(file);
        } catch (const std::exception& e) {
            const std::string message = e.what();
            // Loaders name their file; a bare message gets it in front.
            m_report.ErrorText(message.rfind(WithoutJson(file), 0) == 0 ? message : file + ": " + message);
        }
    }
}

// Follows template references with a work list instead of recursion. The starting file is read but
// not itself added to m_used. Repeated calls add to the same set, so the scene and each level can
// be marked in turn.
void CheckRunner::Session::MarkUsed(const std::string& path) {
    std::vector<std::string> pending{path};
    while (!pending.empty()) {
        const std::string file = pending.back();
        pending.pop_back();
        std::vector<std::string> strings;
        try {
            CollectStrings(Resources::LoadJson(file), strings);
        } catch (const std::exception&) {
            continue;  // a file that does not read is reported by its own check
        }
        for (const std::string& s : strings) {
            const std::string name = WithoutJson(s);
            if (name.rfind("Templates/", 0) != 0 || m_used.count(name)) continue;
            // A string that merely looks like a template path but has no file is ignored here.
            if (!Resources::Exists(name + ".json")) continue;
            // Marking before queueing means each template is read at most once, so templates that
            // name each other cannot loop forever.
            m_used.insert(name);
            pending.push_back(name + ".json");
        }
    }
}

void CheckRunner::Session::ReportUnusedTemplates() {
    for (const std::string& file : FilesOf("Templates", ".json")) {
        if (m_used.count(WithoutJson(file))) continue;
        m_report.Warning(file, "/", "-", "no scene or level uses this template");
    }
}

bool CheckRunner::Session::Simulate(
    const std::string& levelPath, int frames,
    const std::function<void(World& world, SceneObject* levelRoot)>& inspect) {
    // Used for error messages alone: the level is blamed when one is given, otherwise the scene.
    const std::string file = levelPath.empty() ? m_options.scene : levelPath;
    // Created outside the try so the handlers can still ask the world which object failed, and so
    // Close runs on both paths.
    auto world = std::make_unique<World>();
    bool ok = true;
    try {
        if (m_hasGl) {
            Renderer::Install(*world);
            Ui::Install(*world);
        } else {
            // Without a context nothing may draw, but the game still reads laid-out rectangles.
            world->AddStageHook(FrameStage::Pointer, [](World& w) { Ui::Layout(w); });
        }
        // The systems go in before the scene loads, so they are in place when its objects are
        // built.
        Tween::Install(*world);
        Audio::Install(*world, AudioOutput::Headless);
        SceneLoader::LoadScene(*world, m_options.scene);
        SceneObject* root = levelPath.empty() ? nullptr : &SceneLoader::Instantiate(*world, levelPath);
        for (int i = 0; i < frames; ++i) world->Frame(kFrameSeconds);
        // Inside the try, so an exception from the inspector is reported like a failing hook. The
        // world is destroyed before Simulate returns, so the inspector must not keep the
        // references it gets.
        if (inspect) inspect(*world, root);
    } catch (const DataError& e) {
        // Reported as it stands, whereas other exceptions get the file name put in front.
        m_report.ErrorText(e.what());
        ok = false;
    } catch (const std::exception& e) {
        m_report.ErrorText(WithoutJson(file) + ".json: while building it: " +
                           HookErrorText(world.get(), std::current_exception()));
        ok = false;
    }
    // Runs after a failure too, so one simulation can report both a build error and a teardown
    // error.
    if (world->Close() > 0) {
        m_report.Error(WithoutJson(file) + ".json", "/", "-", "a hook failed while the level was torn down");
        ok = false;
    }
    world.reset();
    return ok;
}

// Rethrows the stored exception, since that is how its type and text are reached. NameFault is
// called inside the try, so anything it throws is also turned into text.
std::string CheckRunner::Session::HookErrorText(World* world, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(world ? world->NameFault(error) : error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// ---- Runner ----

void CheckRunner::SetGameChecks(GameChecks checks) {
    RegisteredGameChecks() = std::move(checks);
}

int CheckRunner::Run(const AppOptions& options, const std::function<void()>& registerGame) {
    // A check never shows a window or plays a sound.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (options.assetsDir) {
        if (!std::filesystem::is_directory(*options.assetsDir)) {
            std::cerr << "snowroll: --assets: no such folder " << options.assetsDir->string() << "\n";
            // Returns before warning echo is switched off, so there is nothing to restore on this
            // path.
            return kUsageError;
        }
        Resources::SetRoot(*options.assetsDir);
    }
    DataWarnings::SetEchoed(false);
    // Drops warnings collected earlier, so the report holds those of this check.
    DataWarnings::Clear();
    CheckReport report;
    int code = 0;
    {
        // Declared before the context and outside the try: construction failures are caught below,
        // yet the scratch folder outlives the audio, device and context shutdown at the end of the
        // block.
        std::optional<ScratchPrefs> prefs;
        std::unique_ptr<GlContext> gl;
        try {
            prefs.emplace();
            // Without a seed option the seed is 1, so repeated checks draw the same random
            // numbers.
            Random::Seed(options.seed.value_or(1));
            // Component types must be registered before any scene or template is read, the
            // engine's first and then the game's.
            RegisterEngineComponents();
            if (registerGame) registerGame();
            if (Resources::Exists("Project.json")) {
                report.CountFile();
                try {
                    LoadProject("Project.json");
                } catch (const DataError& e) {
                    report.ErrorText(e.what());
                }
            }
            gl = OpenHiddenContext(options, report);
            CheckRunner::Session session(options, report, gl != nullptr);
            CheckEngineFiles(session);
            session.MarkUsed(options.scene);
            if (RegisteredGameChecks()) {
                RegisteredGameChecks()(session);
            } else {
                // With no game rules, the run's scene alone is simulated for 10 frames.
                session.Simulate("", 10, {});
            }
            // Must follow the game's checks, which may mark more files; run earlier, templates
            // used only by levels would be reported as unused.
            session.ReportUnusedTemplates();
        } catch (const CommandLineError& e) {
            std::cerr << "snowroll: " << e.what() << "\n";
            code = kUsageError;
        } catch (const std::exception& e) {
            report.ErrorText(std::string("the check itself failed: ") + e.what());
        }
        // Placed after the handlers, so warnings gathered before an aborted check still reach the
        // report.
        for (const std::string& warning : DataWarnings::All()) report.WarningText(warning);
        Audio::Shutdown();
        Device::Shutdown();
        // The context goes last, after audio and device have shut down.
        gl.reset();
    }
    DataWarnings::SetEchoed(true);
    // A bad command line prints no report, just the message already on stderr.
    if (code == kUsageError) return code;
    report.Print(std::cout);
    std::cout.flush();
    return report.ExitCode();
}

}  // namespace engine
