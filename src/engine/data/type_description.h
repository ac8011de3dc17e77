#pragma once
// Reflection of component and record fields. Each type lists its fields once, in a
// static `Describe(Describer<T>&)`, under the names the data files use; the one
// description serves scene loading, template instances and overrides.
//
//   static void Describe(engine::Describer<GameController>& d) { d.Field("_levels", &GameController::_levels); }
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/data_error.h"
#include "engine/data/enum_names.h"
#include "engine/data/json_number.h"
#include "engine/data/resources.h"

namespace engine {

// Where a value is being read, and the services the readers need: errors that name
// file, object and field, and deferral of references until the whole batch exists.
class ReadContext {
public:
    std::string file;        // "Levels/Level_Lava.json"
    std::string objectPath;  // "/Run/LavaPool"
    std::string field;       // "Collider.radius"

    // "file: object: field"; a part that is empty (a file kind without objects) is left out.
    std::string Where() const;
    [[noreturn]] void Fail(const std::string& expected, const nlohmann::json& got) const;
    [[noreturn]] void Fail(const std::string& message) const;
    // A problem the load survives: reported with file, object and field, and collected.
    void Warn(const std::string& message) const;

    // Runs after every object of the batch exists (reference resolution).
    void Defer(std::function<void()> fn) { deferred.push_back(WithWhere(std::move(fn))); }
    // Runs after every reference is resolved (dictionary rebuilds).
    void AfterResolve(std::function<void()> fn) { afterResolve.push_back(WithWhere(std::move(fn))); }
    // The object of a batch-local id ("@ball" without the @); throws DataError when missing.
    std::function<SceneObject*(const std::string& id)> findId;

    std::vector<std::function<void()>> deferred;
    std::vector<std::function<void()>> afterResolve;

private:
    std::function<void()> WithWhere(std::function<void()> fn);
};

// How a field type is read from JSON. Specialised below for every supported type.
template <class T, class Enable = void>
struct FieldTraits;

// "a whole number from -2147483648 to 2147483647": the range a number field accepts.
template <class T>
std::string RangeText(const char* what, T min, T max) {
    return std::string(what) + " from " + nlohmann::json(min).dump() + " to " + nlohmann::json(max).dump();
}

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const nlohmann::json& value, ReadContext& ctx)> read;
};

// A rule over several fields (a list whose length depends on another field), checked once all
// of an object's fields are read; `problem` says what is wrong, or returns an empty string.
struct CheckInfo {
    std::string field;  // the field the message names
    std::function<std::string(const void* object)> problem;
};

struct TypeDescription {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<CheckInfo> checks;
    const FieldInfo* Find(const std::string& field) const {
        for (const auto& f : fields)
            if (f.name == field) return &f;
        return nullptr;
    }
    // Fails through ctx, naming `prefix`.field, at the first rule the object breaks.
    void RunChecks(const void* object, ReadContext& ctx, const std::string& prefix) const;
};

template <class T>
class Describer {
public:
    explicit Describer(TypeDescription& description) : m_description(description) {}

    template <class F, class C>
        requires std::is_base_of_v<C, T>
    Describer& Field(std::string name, F C::*member) {
        m_description.fields.push_back(
            {std::move(name), [member](void* object, const nlohmann::json& value, ReadContext& ctx) {
                 T* self = static_cast<T*>(object);
                 FieldTraits<F>::Read(value, static_cast<C*>(self)->*member, ctx);
             }});
        return *this;
    }

    // A number field that only takes values from `min` to `max`: for counts and sizes that
    // drive allocations or loops, where a typo must fail instead of hanging the game.
    template <class F, class C>
        requires std::is_base_of_v<C, T> && std::is_arithmetic_v<F>
    Describer& FieldWithin(std::string name, F C::*member, F min, F max) {
        m_description.fields.push_back(
            {std::move(name),
             [member, min, max](void* object, const nlohmann::json& value, ReadContext& ctx) {
                 F read{};
                 FieldTraits<F>::Read(value, read, ctx);
                 if (read < min || read > max) {
                     ctx.Fail(
                         RangeText(std::is_integral_v<F> ? "expected a whole number" : "expected a number",
                                   min, max),
                         value);
                 }
                 T* self = static_cast<T*>(object);
                 static_cast<C*>(self)->*member = read;
             }});
        return *this;
    }

    // Adds a rule over several fields; see CheckInfo.
    Describer& Check(std::string field, std::function<std::string(const T&)> problem) {
        m_description.checks.push_back({std::move(field), [problem = std::move(problem)](const void* object) {
                                            return problem(*static_cast<const T*>(object));
                                        }});
        return *this;
    }

    // Includes the fields of a described base class.
    template <class B>
        requires std::is_base_of_v<B, T>
    Describer& Base() {
        TypeDescription inner;
        Describer<B> d(inner);
        B::Describe(d);
        for (auto& f : inner.fields) {
            auto read = f.read;
            m_description.fields.push_back(
                {f.name, [read](void* object, const nlohmann::json& value, ReadContext& ctx) {
                     read(static_cast<B*>(static_cast<T*>(object)), value, ctx);
                 }});
        }
        for (auto& check : inner.checks) {
            auto problem = check.problem;
            m_description.checks.push_back({check.field, [problem](const void* object) {
                                                return problem(
                                                    static_cast<const B*>(static_cast<const T*>(object)));
                                            }});
        }
        return *this;
    }

private:
    TypeDescription& m_description;
};

template <class T>
concept Described = requires(Describer<T>& d) { T::Describe(d); };

// Reads every member of a JSON object into a described record; unknown names fail.
void ReadDescribed(const TypeDescription& description, void* object, const nlohmann::json& value,
                   ReadContext& ctx);

template <class T>
const TypeDescription& DescriptionOf() {
    static const TypeDescription description = [] {
        TypeDescription d;
        Describer<T> describer(d);
        T::Describe(describer);
        return d;
    }();
    return description;
}

// ---- Field types ----

template <>
struct FieldTraits<bool> {
    static void Read(const nlohmann::json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false", j);
        out = j.get<bool>();
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a whole number", j);
        const std::optional<T> value = WholeNumber<T>(j);
        if (!value) {
            ctx.Fail(RangeText("expected a whole number", std::numeric_limits<T>::min(),
                               std::numeric_limits<T>::max()),
                     j);
        }
        out = *value;
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number", j);
        const std::optional<T> value = RealNumber<T>(j);
        if (!value)
            ctx.Fail("expected a number of at most ±" + nlohmann::json(std::numeric_limits<T>::max()).dump(),
                     j);
        out = *value;
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        if constexpr (NamedEnum<T>) {
            ReadEnum<T>(j, out, ctx, EnumNamesOf(T{}));
            return;
        }
        if (!j.is_number_integer()) ctx.Fail("expected an enumeration value (a whole number)", j);
        const auto value = WholeNumber<std::underlying_type_t<T>>(j);
        if (!value) ctx.Fail("expected an enumeration value (a whole number) of this field's range", j);
        out = static_cast<T>(*value);
    }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string", j);
        out = j.get<std::string>();
    }
};

template <int N>
void ReadFloats(const nlohmann::json& j, float* out, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != N) ctx.Fail(std::string("expected ") + what, j);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) ctx.Fail(std::string("expected ") + what, j);
        const std::optional<float> value = RealNumber<float>(j[i]);
        if (!value) ctx.Fail(std::string("expected ") + what + " of numbers a float can hold", j);
        out[i] = *value;
    }
}

template <>
struct FieldTraits<glm::vec2> {
    static void Read(const nlohmann::json& j, glm::vec2& out, ReadContext& ctx) {
        ReadFloats<2>(j, &out.x, ctx, "[x, y]");
    }
};
template <>
struct FieldTraits<glm::vec3> {
    static void Read(const nlohmann::json& j, glm::vec3& out, ReadContext& ctx) {
        ReadFloats<3>(j, &out.x, ctx, "[x, y, z]");
    }
};
template <>
struct FieldTraits<glm::vec4> {
    static void Read(const nlohmann::json& j, glm::vec4& out, ReadContext& ctx) {
        ReadFloats<4>(j, &out.x, ctx, "[x, y, z, w]");
    }
};
template <>
struct FieldTraits<glm::quat> {  // Euler angles in degrees in files
    static void Read(const nlohmann::json& j, glm::quat& out, ReadContext& ctx);
};
template <>
struct FieldTraits<Color> {
    static void Read(const nlohmann::json& j, Color& out, ReadContext& ctx);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list", j);
        out.clear();
        out.resize(j.size());
        const std::string field = ctx.field;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldTraits<T>::Read(j[i], out[i], ctx);
        }
        ctx.field = field;
    }
};

// A resource by path under assets/ (textures, materials, meshes, sound clips).
template <class R>
struct FieldTraits<std::shared_ptr<R>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<R>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a resource path", j);
        try {
            out = Resources::Load<R>(j.get<std::string>());
        } catch (const DataError& e) {
            ctx.Fail(e.what());
        }
    }
};

// A reference "@id" to an object, or "@id:Type" / "@id" to a component of type T on it.
SceneObject* ResolveReference(const nlohmann::json& j, ReadContext& ctx, std::string* typeName);
Component* FindComponentOnObject(SceneObject& object, const std::string& typeName);

template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string() || j.get<std::string>().rfind('@', 0) != 0)
            ctx.Fail("expected a reference \"@id\"", j);
        ctx.Defer([&out, j, &ctx]() {
            std::string typeName;
            SceneObject* object = ResolveReference(j, ctx, &typeName);
            if constexpr (std::is_same_v<T, SceneObject>) {
                out = object;
            } else {
                T* target = nullptr;
                if (!typeName.empty()) {
                    target = dynamic_cast<T*>(FindComponentOnObject(*object, typeName));
                } else {
                    target = object->template Get<T>();
                }
                if (!target)
                    ctx.Fail("the object " + j.get<std::string>() + " has no component of the needed type");
                out = target;
            }
        });
    }
};

// Records with their own Describe (nested data such as a pool entry).
template <class T>
    requires Described<T>
struct FieldTraits<T> {
    static void Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        ReadDescribed(DescriptionOf<T>(), &out, j, ctx);
    }
};

// A dictionary key as the value it stands for: "3" and "-1" as whole numbers, any other text as
// itself (a name).
nlohmann::json KeyAsJson(const std::string& key);

// Maps configured as parallel key and value lists, or as one object keyed by names or numbers,
// rebuilt once references resolve.
template <class T>
concept SerializedMap = requires(T& t) {
    t.keyData;
    t.valueData;
    t.OnAfterDeserialize();
};

template <class T>
    requires SerializedMap<T> && (!Described<T>)
struct FieldTraits<T> {
    static void Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        if (j.is_object() && !j.contains("keyData") && !j.contains("valueData")) {
            ReadKeyed(j, out, ctx);
            return;
        }
        if (!j.is_object() || !j.contains("keyData") || !j.contains("valueData"))
            ctx.Fail("expected {\"keyData\": [...], \"valueData\": [...]} or {\"key\": value, ...}", j);
        const std::string field = ctx.field;
        ctx.field = field + ".keyData";
        FieldTraits<decltype(out.keyData)>::Read(j["keyData"], out.keyData, ctx);
        ctx.field = field + ".valueData";
        FieldTraits<decltype(out.valueData)>::Read(j["valueData"], out.valueData, ctx);
        ctx.field = field;
        if (out.keyData.size() != out.valueData.size()) {
            // The map is built from the pairs both lists give; the rest is left out, and said so.
            ctx.Warn("keyData has " + std::to_string(out.keyData.size()) + " entries and valueData " +
                     std::to_string(out.valueData.size()) + "; the " +
                     std::to_string(std::max(out.keyData.size(), out.valueData.size()) -
                                    std::min(out.keyData.size(), out.valueData.size())) +
                     " without a partner are ignored");
        }
        ctx.AfterResolve([&out]() { out.OnAfterDeserialize(); });
    }

private:
    using Key = typename decltype(T::keyData)::value_type;
    using Value = typename decltype(T::valueData)::value_type;

    // The written form {"Growth": 3, "1": 5}: a key is a value's name or its number.
    static void ReadKeyed(const nlohmann::json& j, T& out, ReadContext& ctx) {
        const std::string field = ctx.field;
        out.keyData.clear();
        out.valueData.clear();
        out.keyData.reserve(j.size());
        out.valueData.resize(j.size());
        std::size_t index = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++index) {
            ctx.field = field + "." + it.key();
            Key key{};
            FieldTraits<Key>::Read(KeyAsJson(it.key()), key, ctx);
            if (std::find(out.keyData.begin(), out.keyData.end(), key) != out.keyData.end())
                ctx.Fail("the key is given twice (once by name, once by number)");
            out.keyData.push_back(key);
            FieldTraits<Value>::Read(it.value(), out.valueData[index], ctx);
        }
        ctx.field = field;
        ctx.AfterResolve([&out]() { out.OnAfterDeserialize(); });
    }
};

}  // namespace engine
