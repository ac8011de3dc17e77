/*
 * Builds scene objects in a World from JSON, as one batch that is kept or dropped whole. LoadRoots
 * opens the batch and a scope for the file, then Batch::Build walks the JSON depth first, creating
 * an object before its components and children. An entry with "template" goes through
 * BuildInstance, which builds the other file in a scope of its own and lays the instance's entries
 * on top. Once the whole tree stands, Resolve runs the queued functions, and FinishBatch comes
 * last. Check takes the same route but discards the result.
 */
#include "engine/data/scene_loader.h"

#include <deque>
#include <map>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_warnings.h"
#include "engine/data/object_reader.h"
#include "engine/data/resources.h"

namespace engine {
namespace {

using nlohmann::json;
// Depth counts templates inside templates, not children. Depths 0 to 15 may open a template, so a
// file that includes itself stops at the seventeenth nested instance.
constexpr int kMaxTemplateDepth = 16;
// The main scene builds under 700 objects in one load and a level about 500; a file that asks
// for far more (a crowd of 100 000) is a mistake, and would stall the physics set-up for minutes.
constexpr int kMaxObjectsPerLoad = 20000;

// The top of a file that lists "objects": nothing but its format version and the objects, in a
// version this game reads.
void ReadDocumentTop(const json& document, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    const ObjectReader top(document, ctx, "", {"version", "objects"},
                           "expected {\"objects\": [...]} at the top");
    // Called for its check alone; the number itself isn't needed.
    top.Version();
}

// One file's id table; a template instance opens a scope of its own.
struct Scope {
    std::map<std::string, SceneObject*> ids;
    ReadContext* ctx = nullptr;
};

// Everything one load builds; thrown away whole when any part fails.
class Batch {
public:
    explicit Batch(World& world) : m_world(world) {}

    std::vector<SceneObject*> roots;  // the batch's top-level objects, for discarding on failure
    // The parent the caller gave, null for a load at the top of the world. Build compares against
    // it to tell which objects are roots.
    SceneObject* topParent = nullptr;

    Scope& OpenScope(const std::string& file) {
        // Scopes point at contexts and the lambda below captures its scope by reference, while
        // nested templates keep adding more. A deque leaves existing elements in place when it
        // grows at the end; a vector would move them.
        m_contexts.emplace_back();
        ReadContext& ctx = m_contexts.back();
        ctx.file = file;
        m_scopes.emplace_back();
        Scope& scope = m_scopes.back();
        scope.ctx = &ctx;
        ctx.findId = [&scope](const std::string& id) -> SceneObject* {
            auto it = scope.ids.find(id);
            return it == scope.ids.end() ? nullptr : it->second;
        };
        return scope;
    }

    // Creates one object with all that hangs below it. `parentPath` serves error messages only;
    // `depth` is passed on unchanged to children and grows by one inside a template.
    SceneObject& Build(const json& o, SceneObject* parent, Scope& scope, const std::string& parentPath,
                       int depth) {
        ReadContext& ctx = *scope.ctx;
        ctx.objectPath = parentPath;
        ctx.field = "object";
        if (!o.is_object()) ctx.Fail("expected an object", o);
        // Leaves before anything is created: the object of an instance is made by the nested Build
        // of the template's root, so it is counted and listed once.
        if (o.contains("template")) return BuildInstance(o, parent, scope, parentPath, depth);

        const std::string name = ReadString(o, "name", "Object", ctx);
        const std::string path = parentPath + "/" + name;
        ctx.objectPath = path;
        CheckRoomForAnObject(ctx, "object");
        ++m_objectCount;
        SceneObject& object = m_world.CreateObject(name, parent);
        // Listed before its fields are read, so that a failure further down still finds this
        // object to discard. The root of a top-level template instance arrives with the same
        // parent and is listed here too.
        if (parent == topParent) roots.push_back(&object);
        RegisterId(o, object, scope);
        ReadObjectFields(o, object, ctx);
        if (o.contains("components")) {
            const json& list = o["components"];
            ctx.field = "components";
            if (!list.is_array()) ctx.Fail("expected a list of components", list);
            for (const json& c : list) Attach(c, object, ctx);
        }
        BuildChildren(o, object, scope, path, depth);
        return object;
    }

    // Runs after the whole tree is built, so an id can refer to an object that comes later in its
    // file. All deferred functions of all files finish before the first afterResolve one starts,
    // so the latter can rely on them across template borders.
    void Resolve() {
        for (auto& ctx : m_contexts) {
            for (auto& fn : ctx.deferred) fn();
        }
        for (auto& ctx : m_contexts) {
            for (auto& fn : ctx.afterResolve) fn();
        }
    }

private:
    // Builds the template's root as if it stood in this place, then applies the instance's own
    // entries to that same object. Two contexts are in play: problems inside the template are
    // reported against its file, problems in the instance's entries against the outer one.
    SceneObject& BuildInstance(const json& o, SceneObject* parent, Scope& scope,
                               const std::string& parentPath, int depth) {
        ReadContext& ctx = *scope.ctx;
        ctx.field = "template";
        if (!o["template"].is_string()) ctx.Fail("expected a template path", o["template"]);
        if (depth >= kMaxTemplateDepth)
            ctx.Fail("templates nest too deeply (a template that includes itself?)");
        const std::string templatePath = o["template"].get<std::string>();
        // The object doesn't exist yet, so messages use the instance's name, or the template path
        // when there is none. The true path is set after the build.
        ctx.objectPath =
            parentPath + "/" +
            (o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : templatePath);
        CheckRoomForAnObject(ctx, "template");
        const json* root = nullptr;
        std::string file;
        try {
            file = NormalisedJsonPath(templatePath);
            // Points into the cached document, which must stay cached until the nested Build
            // returns.
            root = &TemplateRoot(Resources::LoadJson(templatePath), file);
        } catch (const DataError& e) {
            // Worded again through the outer context, so the message names both the broken
            // template and the entry that asked for it.
            ctx.Fail(std::string("cannot use the template: ") + e.what());
        }
        // A fresh id table lets the same template be used many times in a file without its ids
        // clashing. It also means the outer file can't look up ids set inside the template.
        Scope& inner = OpenScope(file);
        // The empty path makes messages count from the template's own root.
        SceneObject& object = Build(*root, parent, inner, "", depth + 1);

        // The instance's own entries apply on top of the template, read in the outer file.
        ctx.objectPath = parentPath + "/" + object.Name();
        if (o.contains("name")) {
            object.SetName(ReadString(o, "name", object.Name(), ctx));
            ctx.objectPath = parentPath + "/" + object.Name();
        }
        // The object may now be known by two ids: the template's own in the inner scope and this
        // one in the outer.
        RegisterId(o, object, scope);
        ReadObjectFields(o, object, ctx);
        if (o.contains("overrides")) ApplyOverrides(o["overrides"], object, ctx);
        // These children join those the template already made, and their ids belong to the outer
        // file.
        BuildChildren(o, object, scope, ctx.objectPath, depth);
        return object;
    }

    // Fails once the load has built its share of objects, naming the place in the loaded file
    // (not in a template it instantiates) where it ran out.
    void CheckRoomForAnObject(ReadContext& ctx, const char* field) {
        if (m_objectCount < kMaxObjectsPerLoad) return;
        // LoadRoots opens the loaded file's scope first, so it is the front one. When the limit is
        // hit inside a template, this context still holds the path and the "template" field of the
        // outermost instance, so its field is left alone.
        ReadContext& loaded = m_contexts.front();
        if (&ctx == &loaded) ctx.field = field;
        loaded.Fail("more than " + std::to_string(kMaxObjectsPerLoad) + " objects in one load");
    }

    static std::string NormalisedJsonPath(const std::string& path) {
        return (path.size() >= 5 && path.substr(path.size() - 5) == ".json") ? path : path + ".json";
    }

    // Accepts both template forms: a document with "objects" holding one entry, or the root object
    // itself. A document that isn't an object has no "objects" either and is refused later, by
    // Build.
    static const json& TemplateRoot(const json& document, const std::string& file) {
        if (document.contains("objects")) {
            ReadDocumentTop(document, file);
            const json& objects = document["objects"];
            if (!objects.is_array() || objects.size() != 1) {
                throw DataError(file + ": a template holds exactly one root object in \"objects\"");
            }
            return objects[0];
        }
        return document;
    }

    void RegisterId(const json& o, SceneObject& object, Scope& scope) {
        if (!o.contains("id")) return;
        ReadContext& ctx = *scope.ctx;
        ctx.field = "id";
        const std::string id = ReadString(o, "id", "", ctx);
        // Checked before the table is written, so a second use can't silently redirect references
        // to the first object.
        if (scope.ids.count(id)) ctx.Fail("the id \"" + id + "\" is used twice in this file");
        scope.ids[id] = &object;
    }

    void BuildChildren(const json& o, SceneObject& object, Scope& scope, const std::string& path, int depth) {
        if (!o.contains("children")) return;
        ReadContext& ctx = *scope.ctx;
        ctx.objectPath = path;
        ctx.field = "children";
        const json& children = o["children"];
        if (!children.is_array()) ctx.Fail("expected a list of objects", children);
        for (const json& child : children) Build(child, &object, scope, path, depth);
    }

    static std::string ReadString(const json& o, const char* key, const std::string& fallback,
                                  ReadContext& ctx) {
        if (!o.contains(key)) return fallback;
        ctx.field = key;
        std::string value;
        FieldTraits<std::string>::Read(o[key], value, ctx);
        return value;
    }

    void ReadObjectFields(const json& o, SceneObject& object, ReadContext& ctx) {
        static const char* kKnown[] = {"name",      "id",         "tag",      "layer",    "active",
                                       "transform", "components", "children", "template", "overrides"};
        // All keys are checked before the first one is applied, so a misspelt key fails whatever
        // else the entry holds.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : kKnown) known = known || it.key() == k;
            ctx.field = it.key();
            if (!known) ctx.Fail("unknown object field");
        }
        if (o.contains("tag")) {
            const std::string tag = ReadString(o, "tag", "Untagged", ctx);
            if (!Layers::IsTag(tag)) ctx.Fail("the project has no tag \"" + tag + "\"");
            object.SetTag(tag);
        }
        if (o.contains("layer")) {
            const std::string layer = ReadString(o, "layer", "Default", ctx);
            const int index = Layers::Index(layer);
            if (index < 0) ctx.Fail("the project has no layer \"" + layer + "\"");
            object.SetLayer(index);
        }
        if (o.contains("active")) {
            ctx.field = "active";
            bool active = true;
            FieldTraits<bool>::Read(o["active"], active, ctx);
            object.SetActive(active);  // hooks wait for the end of the batch
        }
        if (o.contains("transform")) ReadTransform(o["transform"], object.GetTransform(), ctx);
    }

    // Sets only the parts that are present. An instance with {"scale": 2} keeps the position and
    // rotation its template gave.
    static void ReadTransform(const json& t, Transform& transform, ReadContext& ctx) {
        ctx.field = "transform";
        if (!t.is_object()) ctx.Fail("expected {\"position\", \"rotation\", \"scale\"}", t);
        for (auto it = t.begin(); it != t.end(); ++it) {
            ctx.field = "transform." + it.key();
            if (it.key() == "position") {
                glm::vec3 p;
                FieldTraits<glm::vec3>::Read(it.value(), p, ctx);
                transform.SetLocalPosition(p);
            } else if (it.key() == "rotation") {
                glm::quat q;
                FieldTraits<glm::quat>::Read(it.value(), q, ctx);
                transform.SetLocalRotation(q);
            } else if (it.key() == "scale") {
                glm::vec3 s;
                if (it.value().is_number()) {
                    float uniform = 1.0f;
                    FieldTraits<float>::Read(it.value(), uniform, ctx);
                    // A single number scales all axes alike: 2 becomes (2, 2, 2).
                    s = glm::vec3(uniform);
                } else {
                    FieldTraits<glm::vec3>::Read(it.value(), s, ctx);
                }
                transform.SetLocalScale(s);
            } else {
                ctx.Fail("unknown transform field (position, rotation, scale)");
            }
        }
    }

    static void Attach(const json& c, SceneObject& object, ReadContext& ctx) {
        ctx.field = "components";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Fail("expected a component {\"type\": \"Name\", ...}", c);
        }
        const std::string type = c["type"].get<std::string>();
        auto component = ComponentRegistry::Create(type);
        if (!component) ctx.Fail("unknown component type \"" + type + "\"");
        // Attached first, so its fields are read into a component that already belongs to its
        // object.
        Component& added = object.Attach(std::move(component));
        ComponentRegistry::ReadFields(added, c, ctx);
    }

    // Changes components the template already made and never adds one. The key "Light" means the
    // template's root; "Arm/Hand:Light" means the Light on the descendant "Arm/Hand".
    static void ApplyOverrides(const json& overrides, SceneObject& root, ReadContext& ctx) {
        ctx.field = "overrides";
        if (!overrides.is_object())
            ctx.Fail("expected {\"Type\": {...}, \"Child/Path:Type\": {...}}", overrides);
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            std::string key = it.key();
            SceneObject* target = &root;
            std::string type = key;
            // Splits at the last colon, so a child's name may itself contain one.
            if (const auto colon = key.rfind(':'); colon != std::string::npos) {
                target = root.FindDescendant(key.substr(0, colon));
                type = key.substr(colon + 1);
            }
            ctx.field = "overrides." + key;
            // The target can be null only when the key had a colon, so the rfind here finds it
            // again.
            if (!target) ctx.Fail("the template has no child \"" + key.substr(0, key.rfind(':')) + "\"");
            Component* component = FindComponentOnObject(*target, type);
            if (!component) ctx.Fail("the template object has no " + type + " component");
            if (!it.value().is_object()) ctx.Fail("expected an object of fields", it.value());
            ComponentRegistry::ReadFields(*component, it.value(), ctx);
        }
    }

    World& m_world;
    // Counts across the whole load, templates included, which is why it lives in the batch and not
    // in a scope.
    int m_objectCount = 0;
    std::deque<ReadContext> m_contexts;
    std::deque<Scope> m_scopes;
};

enum class Hooks { Run, Skip };

// The shared path of all loads. It returns the top-level objects in file order, or an empty list
// for Hooks::Skip. With `singleRoot`, any count but one fails.
std::vector<SceneObject*> LoadRoots(World& world, const json& objects, const std::string& file,
                                    SceneObject* parent, bool singleRoot, Hooks hooks = Hooks::Run) {
    // From here each way out must close the batch, through DiscardBatch or FinishBatch.
    world.BeginBatch();
    Batch batch(world);
    std::vector<SceneObject*> built;
    batch.topParent = parent;
    try {
        Scope& scope = batch.OpenScope(file);
        scope.ctx->objectPath = "/";
        scope.ctx->field = "objects";
        if (!objects.is_array()) scope.ctx->Fail("expected a list of objects", objects);
        if (singleRoot && objects.size() != 1) scope.ctx->Fail("a template holds exactly one root object");
        const std::string parentPath = parent ? parent->Path() : "";
        for (const json& o : objects) {
            built.push_back(&batch.Build(o, parent, scope, parentPath, 0));
        }
        batch.Resolve();
    } catch (...) {
        // Uses batch.roots, not `built`: an object that failed halfway never reached `built`, but
        // Build had already listed it.
        world.DiscardBatch(batch.roots);
        throw;
    }
    // Comes after Resolve, so a check also covers the queued functions, and before FinishBatch, so
    // no hook runs.
    if (hooks == Hooks::Skip) {
        world.DiscardBatch(batch.roots);
        return {};
    }
    try {
        const DataWarnings::LoadingFile loading(file);
        world.FinishBatch(built);
    } catch (...) {
        // A hook failed: the batch is live by now, so it goes the normal way, at the end of the frame.
        for (SceneObject* root : batch.roots) world.Destroy(*root);
        throw;
    }
    return built;
}

}  // namespace

std::vector<SceneObject*> SceneLoader::LoadScene(World& world, const std::string& path) {
    const json& document = Resources::LoadJson(path);
    const std::string file =
        (path.size() >= 5 && path.substr(path.size() - 5) == ".json") ? path : path + ".json";
    return LoadDocument(world, document, file);
}

std::vector<SceneObject*> SceneLoader::LoadDocument(World& world, const json& document,
                                                    const std::string& file, SceneObject* parent) {
    if (!document.is_object() || !document.contains("objects")) {
        throw DataError(file + ": expected {\"objects\": [...]} at the top");
    }
    // The version is checked before the world is touched, so a refusal here has nothing to undo.
    ReadDocumentTop(document, file);
    return LoadRoots(world, document["objects"], file, parent, false);
}

// Builds the file for real in `world` and throws the result away, so it finds the same problems a
// load would, short of those raised by hooks. A file without "objects" passes only as a template.
void SceneLoader::Check(World& world, const std::string& path, bool isTemplate) {
    const json& document = Resources::LoadJson(path);
    const std::string file =
        (path.size() >= 5 && path.substr(path.size() - 5) == ".json") ? path : path + ".json";
    if (!document.is_object()) throw DataError(file + ": expected an object at the top");
    if (!document.contains("objects")) {
        if (!isTemplate) throw DataError(file + ": expected {\"objects\": [...]} at the top");
        // A bare root object is wrapped in a list of one, so both template forms share LoadRoots.
        LoadRoots(world, json::array({document}), file, nullptr, true, Hooks::Skip);
        return;
    }
    ReadDocumentTop(document, file);
    LoadRoots(world, document["objects"], file, nullptr, isTemplate, Hooks::Skip);
}

SceneObject& SceneLoader::Instantiate(World& world, const std::string& path, SceneObject* parent) {
    const json& document = Resources::LoadJson(path);
    const std::string file =
        (path.size() >= 5 && path.substr(path.size() - 5) == ".json") ? path : path + ".json";
    if (document.is_object() && document.contains("objects")) ReadDocumentTop(document, file);
    // A copy in both cases; it lives until LoadRoots has returned, which covers the functions
    // Resolve runs.
    const json wrapped = document.contains("objects") ? document["objects"] : json::array({document});
    // front() is valid because `singleRoot` makes LoadRoots throw unless there is exactly one
    // object.
    return *LoadRoots(world, wrapped, file, parent, true).front();
}

}  // namespace engine
