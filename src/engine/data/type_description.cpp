/*
 * Reads JSON values into the fields of described C++ objects and builds the errors that stop a
 * load. ReadDescribed looks up each JSON key in a TypeDescription and calls that field's reader,
 * which writes into the object or fails. The current place lives in the ReadContext, which readers
 * change as they descend, so callbacks queued for later carry their own copy of it.
 * ResolveReference and FindComponentOnObject serve those callbacks, when the objects they look for
 * exist.
 */
#include "engine/data/type_description.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_warnings.h"

namespace engine {
namespace {

std::string Describe(const nlohmann::json& j) {
    std::string text = j.dump();
    // The result stays within 60 bytes: 57 of the dump plus three dots.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

}  // namespace

std::string ReadContext::Where() const {
    std::string where = file;
    for (const std::string* part : {&objectPath, &field}) {
        if (part->empty()) continue;
        where += (where.empty() ? "" : ": ") + *part;
    }
    return where;
}

void FailEnumRead(const ReadContext& ctx, const std::string& expected, const nlohmann::json& got) {
    ctx.Fail(expected, got);
}

nlohmann::json KeyAsJson(const std::string& key) {
    const std::size_t digits = key.size() - (key.starts_with('-') ? 1 : 0);
    // Eighteen digits always fit a long long, so stoll below cannot overflow; a longer number, or
    // a lone "-", stays text.
    const bool whole = digits > 0 && digits <= 18 &&
                       key.find_first_not_of("0123456789", key.size() - digits) == std::string::npos;
    if (!whole) return key;
    return std::stoll(key);
}

void ReadContext::Fail(const std::string& expected, const nlohmann::json& got) const {
    throw DataError(Where() + ": " + expected + ", got " + Describe(got));
}

void ReadContext::Fail(const std::string& message) const {
    throw DataError(Where() + ": " + message);
}

void ReadContext::Warn(const std::string& message) const {
    DataWarnings::Report(Where() + ": " + message);
}

// Captures the place by value, because the fields will have moved on when fn runs. It keeps a
// plain pointer to this context, which must therefore outlive its queues and stay at the same
// address.
std::function<void()> ReadContext::WithWhere(std::function<void()> fn) {
    return [this, f = file, o = objectPath, fl = field, fn = std::move(fn)]() {
        file = f;
        objectPath = o;
        field = fl;
        fn();
    };
}

void ReadDescribed(const TypeDescription& description, void* object, const nlohmann::json& value,
                   ReadContext& ctx) {
    if (!value.is_object()) ctx.Fail("expected an object with the fields of " + description.name, value);
    // Kept so that each key extends the same prefix: under "pool", the key "size" reads as
    // "pool.size". Keys absent from the JSON leave the object's values as they were.
    const std::string field = ctx.field;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* info = description.Find(it.key());
        ctx.field = field + "." + it.key();
        if (!info) ctx.Fail("unknown field");
        info->read(object, it.value(), ctx);
    }
    // Runs after the loop because a rule may compare several fields. References are still deferred
    // here, so a rule cannot rely on them.
    description.RunChecks(object, ctx, field);
    ctx.field = field;
}

void TypeDescription::RunChecks(const void* object, ReadContext& ctx, const std::string& prefix) const {
    for (const CheckInfo& check : checks) {
        const std::string problem = check.problem(object);
        if (problem.empty()) continue;
        ctx.field = prefix + "." + check.field;
        ctx.Fail(problem);
    }
}

void FieldTraits<glm::quat>::Read(const nlohmann::json& j, glm::quat& out, ReadContext& ctx) {
    glm::vec3 degrees;
    ReadFloats<3>(j, &degrees.x, ctx, "Euler angles in degrees [x, y, z]");
    out = QuatFromEulerDegrees(degrees);
}

void FieldTraits<Color>::Read(const nlohmann::json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        auto parsed = Color::FromHex(j.get<std::string>());
        if (!parsed) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
        out = *parsed;
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.Fail("expected a colour [r, g, b, a]", j);
    // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::optional<float> part = RealNumber<float>(j[i]);
        if (!part) ctx.Fail("expected a colour [r, g, b, a]", j);
        parts[i] = *part;
    }
    out = Color(parts[0], parts[1], parts[2], parts[3]);
}

SceneObject* ResolveReference(const nlohmann::json& j, ReadContext& ctx, std::string* typeName) {
    // Callers must pass a string that starts with "@". "@door:Hinge" yields the id "door" and the
    // type name "Hinge"; without a colon typeName is left untouched.
    std::string text = j.get<std::string>().substr(1);
    std::string id = text;
    if (const auto colon = text.find(':'); colon != std::string::npos) {
        id = text.substr(0, colon);
        if (typeName) *typeName = text.substr(colon + 1);
    }
    SceneObject* object = ctx.findId ? ctx.findId(id) : nullptr;
    if (!object) ctx.Fail("no object with the id \"" + id + "\" in this file", j);
    return object;
}

// Takes the first component whose type name matches exactly, skipping those about to be destroyed.
// Null means none, which the Ref reader turns into an error.
Component* FindComponentOnObject(SceneObject& object, const std::string& typeName) {
    for (const auto& c : object.Components()) {
        if (c->TypeName() == typeName && !c->IsDestroyPending()) return c.get();
    }
    return nullptr;
}

}  // namespace engine
