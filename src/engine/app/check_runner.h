#pragma once
// Runs `snowroll --check`: reads every data file of the engine's kinds (scenes, templates,
// materials, shaders, clips, sounds), builds scenes headless for a few frames, lets the game add
// its own rules, and prints one line per problem and a summary instead of playing.
// Responsible for: the set-up a check needs (components, the project list, a hidden GL context
// when one can be made, a throwaway preference file), the file walk per kind, the usage graph of
// templates, and the exit code (0 without errors, 1 with errors, 2 for a bad command line).
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/app_options.h"
#include "engine/data/check_report.h"

namespace engine {

class SceneObject;
class World;

class CheckRunner {
public:
    // What the game's rules get to work with during a check.
    class Session {
    public:
        Session(const AppOptions& options, CheckReport& report, bool hasGl);

        CheckReport& Report() { return m_report; }
        const AppOptions& Options() const { return m_options; }
        bool HasGl() const { return m_hasGl; }  // false: shaders are read but not compiled

        // Reads a scene or template file without running any hook; false (and reported) on an error.
        bool CheckFile(const std::string& path, bool isTemplate);
        // Loads every file of `extension` under `folder` (recursively, in name order) with `load`, which
        // throws DataError on a bad file; each failure is reported and the walk goes on.
        void CheckEveryFile(const std::string& folder, const std::string& extension,
                            const std::function<void(const std::string& path)>& load);
        // Every file of `extension` under `folder`, as paths relative to the assets folder, in name order.
        std::vector<std::string> FilesOf(const std::string& folder, const std::string& extension) const;

        // A file that the game builds (the scene, each level): the templates it names count as used.
        void MarkUsed(const std::string& path);
        // Warns about each file under Templates/ that no file marked used reaches, directly or through
        // other templates.
        void ReportUnusedTemplates();

        // Builds the run's scene in a fresh headless world, instantiates `levelPath` (when not empty) as
        // a new root, runs `frames` frames and hands the world and the level root (nullptr without one)
        // to `inspect`. A bad file or a failing hook is reported naming the file; false then.
        bool Simulate(const std::string& levelPath, int frames,
                      const std::function<void(World& world, SceneObject* levelRoot)>& inspect);

    private:
        // What a failure out of a frame or a hook says, naming the object and hook where the world knows
        // them.
        static std::string HookErrorText(World* world, const std::exception_ptr& error);

        const AppOptions& m_options;
        CheckReport& m_report;
        bool m_hasGl = false;
        std::set<std::string> m_used;  // normalised "Templates/Name" paths reached from used files
    };

    using GameChecks = std::function<void(Session& session)>;

    // The game's own rules, run after the engine's; set once by main before Application::Run.
    static void SetGameChecks(GameChecks checks);
    // The whole check; returns the exit code. `registerGame` registers the game's component types.
    static int Run(const AppOptions& options, const std::function<void()>& registerGame);
};

}  // namespace engine
