/*
 * Holds the game's data to its rules through the runner's session: looks are loaded, the scene's
 * level list is read from raw JSON, and the pool and the levels are examined on simulated objects.
 * The scene's list feeds most later steps: it decides which levels run by default, which level
 * files count as named and which are marked used, so it is read first. Faults found in the data go
 * to the session's report and the check carries on, whereas a level name from the command line
 * that matches nothing throws.
 */
#include "game/check/level_check.h"

#include <algorithm>

#include "engine/app/check_runner.h"
#include "engine/app/command_line_error.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/resources.h"
#include "game/check/level_rules.h"
#include "game/core/object_pool.h"
#include "game/core/pool_object_type.h"
#include "game/showcase/creative_property_data.h"

namespace {

// A name is just the middle of the path: "12" gives "Levels/Level_12.json". CheckLevelFiles cuts
// the same prefix and ending off again, so the two must change together.
std::string LevelPath(const std::string& name) {
    return "Levels/Level_" + name + ".json";
}

// Whether the level file of `name` exists; a name that leads outside the assets folder ("../x")
// has none, and `why` then says so.
bool LevelFileExists(const std::string& name, std::string* why = nullptr) {
    try {
        return engine::Resources::Exists(LevelPath(name));
    } catch (const engine::DataError& e) {
        if (why) *why = e.what();
        return false;
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The first GameController among the scene's own objects (not inside its templates).
const nlohmann::json* FindController(const nlohmann::json& objects, const std::string& parentPath,
                                     std::string& holderPath) {
    // Lets the recursion pass a "children" value of any kind unchecked: what is not an array holds
    // no controller.
    if (!objects.is_array()) return nullptr;
    for (const nlohmann::json& o : objects) {
        if (!o.is_object()) continue;
        // The root's parent path is empty, so paths start with a slash: "Flow" inside "Game"
        // becomes "/Game/Flow".
        const std::string path = parentPath + "/" +
                                 (o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>()
                                                                              : std::string("Object"));
        if (o.contains("components") && o["components"].is_array()) {
            for (const nlohmann::json& c : o["components"]) {
                if (c.is_object() && c.value("type", "") == "GameController") {
                    holderPath = path;
                    // Points into the caller's JSON, so it is valid only while that document stays
                    // alive and unchanged.
                    return &c;
                }
            }
        }
        if (o.contains("children")) {
            // Depth first: a whole subtree is searched before the next sibling, and holderPath is
            // written only on a hit.
            if (const nlohmann::json* found = FindController(o["children"], path, holderPath)) return found;
        }
    }
    return nullptr;
}

const char* PoolKindName(PoolObjectType kind) {
    switch (kind) {
        case PoolObjectType::CurrencyIcon:
            return "CurrencyIcon";
        case PoolObjectType::FeverSound:
            return "FeverSound";
        case PoolObjectType::HockeyPerson:
            return "HockeyPerson";
        case PoolObjectType::WinSound:
            return "WinSound";
    }
    // Reached only by a value that has no case above, such as another integer cast to the enum.
    return "?";
}

}  // namespace

void LevelCheck::Run(engine::CheckRunner::Session& session) {
    // The loaded look is dropped, since reading it is the check.
    session.CheckEveryFile("Looks", ".json",
                           [](const std::string& path) { CreativePropertyData::Load(path); });
    std::string holderPath;
    const std::vector<std::string> listed = SceneLevels(session, holderPath);
    const std::vector<std::string> selected = Selected(session, listed);
    CheckLevelFiles(session, listed);
    CheckPool(session);
    // Goes over the scene's list and not the selection, so asking for one level does not leave the
    // other listed files unmarked.
    for (const std::string& name : listed) {
        if (LevelFileExists(name)) session.MarkUsed(LevelPath(name));
    }
    for (const std::string& name : selected) {
        const std::string file = LevelPath(name);
        if (!LevelFileExists(name)) continue;  // reported with the scene's list
        session.MarkUsed(file);
        // The rules need built objects, not JSON, so they run from the simulation's callback;
        // without a root there is nothing to inspect.
        session.Simulate(file, kFrames, [&](engine::World&, engine::SceneObject* root) {
            if (root) LevelRules::Check(file, *root, session.Report());
        });
    }
}

std::vector<std::string> LevelCheck::SceneLevels(engine::CheckRunner::Session& session,
                                                 std::string& holderPath) {
    const std::string scene = session.Options().scene;
    const nlohmann::json* document = nullptr;
    try {
        // Keeps the address of the document instead of copying it; `controller` below points into
        // the same JSON.
        document = &engine::Resources::LoadJson(scene);
    } catch (const std::exception&) {
        return {};  // the scene's own check has reported why it does not read
    }
    const nlohmann::json* controller =
        document->contains("objects") ? FindController((*document)["objects"], "", holderPath) : nullptr;
    if (!controller) {
        session.Report().Error(scene, "/", "GameController",
                               "the scene has no GameController: no level is ever built");
        return {};
    }
    std::vector<std::string> levels;
    // Entries that are not strings are dropped without a message, so a list made up of nothing
    // else is reported as empty below.
    if (controller->contains("_levels") && (*controller)["_levels"].is_array()) {
        for (const nlohmann::json& name : (*controller)["_levels"])
            if (name.is_string()) levels.push_back(name.get<std::string>());
    }
    if (levels.empty()) {
        session.Report().Error(scene, holderPath, "GameController._levels", "the list of levels is empty");
        return levels;
    }
    // A name without a file is reported but stays in the returned list, which is why Run tests for
    // the file again before it marks or simulates a level.
    for (const std::string& name : levels) {
        std::string why;
        if (LevelFileExists(name, &why)) continue;
        session.Report().Error(
            scene, holderPath, "GameController._levels",
            "\"" + name + "\" has no level file " + LevelPath(name) + (why.empty() ? "" : ": " + why));
    }
    return levels;
}

std::vector<std::string> LevelCheck::Selected(engine::CheckRunner::Session& session,
                                              const std::vector<std::string>& listed) {
    const std::vector<std::string>& asked = session.Options().checkLevels;
    if (asked.empty()) return listed;
    // A level the scene does not list may still be asked for as long as its file exists. The first
    // name that fails both tests throws, so no part of the request is then simulated.
    for (const std::string& name : asked) {
        if (Contains(listed, name) || LevelFileExists(name)) continue;
        std::string known;
        for (const std::string& l : listed) known += (known.empty() ? "" : ", ") + l;
        throw engine::CommandLineError("--check: no level named \"" + name + "\" (the scene lists " +
                                       (known.empty() ? "none" : known) + ")");
    }
    return asked;
}

void LevelCheck::CheckLevelFiles(engine::CheckRunner::Session& session,
                                 const std::vector<std::string>& listed) {
    for (const std::string& file : session.FilesOf("Levels", ".json")) {
        session.CheckFile(file, true);
        const std::string prefix = "Levels/Level_";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The 5 is the length of ".json": "Levels/Level_12.json" has 20 characters,
        // and 20 - 13 - 5 leaves the two of "12".
        const bool named = file.rfind(prefix, 0) == 0 &&
                           Contains(listed, file.substr(prefix.size(), file.size() - prefix.size() - 5));
        if (named) continue;
        session.Report().Warning(
            file, "/", "-",
            "the scene's GameController._levels does not name this level: the game never "
            "builds it");
    }
}

void LevelCheck::CheckPool(engine::CheckRunner::Session& session) {
    const std::string scene = session.Options().scene;
    session.Simulate("", kFrames, [&](engine::World& world, engine::SceneObject*) {
        const ObjectPool* pool = world.FindFirst<ObjectPool>(true);
        if (!pool) {
            session.Report().Error(
                scene, "/", "ObjectPool",
                "the scene has no ObjectPool: coins, sounds and hit effects cannot be spawned");
            return;
        }
        // Written out by hand: a kind added to the enum is checked only once it is added here and
        // to PoolKindName.
        for (const PoolObjectType kind : {PoolObjectType::CurrencyIcon, PoolObjectType::FeverSound,
                                          PoolObjectType::HockeyPerson, PoolObjectType::WinSound}) {
            // Tests for the key alone; what the pool under it holds is not looked at.
            if (pool->Dictionary.count(kind)) continue;
            session.Report().Error(scene, pool->Object().Path(), "ObjectPool.Dictionary",
                                   std::string("no pool for ") + PoolKindName(kind) + " (key " +
                                       std::to_string(static_cast<int>(kind)) + "): spawning one fails");
        }
    });
}
