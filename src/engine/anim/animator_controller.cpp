/*
 * Builds a controller from JSON, checking it while reading so that the finished object holds
 * indices instead of names. FromJson reads parameters, then states, then transitions; the order
 * matters because transitions and their conditions are resolved by FindState and FindParameter
 * against the lists already filled. Each state also loads its clip through Resources. Problems are
 * reported through ObjectReader::Fail with the field at fault, and the reading code counts on that
 * call not returning.
 */
#include "engine/anim/animator_controller.h"

#include <limits>
#include <optional>

#include "engine/anim/pose_clip.h"
#include "engine/data/data_error.h"
#include "engine/data/json_number.h"
#include "engine/data/object_reader.h"
#include "engine/data/resources.h"

namespace engine {

namespace {

constexpr EnumName<AnimatorController::ParameterType> kParameterTypeNames[] = {
    {"bool", AnimatorController::ParameterType::Bool},
    {"trigger", AnimatorController::ParameterType::Trigger},
};

// A name member that is present and not empty.
std::string ReadName(const ObjectReader& o, const char* key) {
    const nlohmann::json& value = o.Get(key);
    // The type is tested first because get<std::string>() throws the JSON library's own exception
    // on a value that is not a string.
    if (!value.is_string() || value.get<std::string>().empty()) o.Fail(key, "expected a name", value);
    return value.get<std::string>();
}

// A number member that a float can hold, at least `min`; `expected` words the failure.
float ReadFloat(const ObjectReader& o, const char* key, float min, const char* expected) {
    // An empty result stands for a value that does not fit a float; it must be ruled out before
    // the comparison with min.
    const std::optional<float> value = RealNumber<float>(o.Get(key));
    if (!value || *value < min) o.Fail(key, expected, o.Get(key));
    return *value;
}

const nlohmann::json& ReadList(const ObjectReader& o, const char* key) {
    // Static because a reference is returned: an absent list reads as empty, and callers can loop
    // over it without a special case.
    static const nlohmann::json empty = nlohmann::json::array();
    if (!o.Has(key)) return empty;
    if (!o.Get(key).is_array()) o.Fail(key, "expected a list", o.Get(key));
    return o.Get(key);
}

}  // namespace

std::string_view AnimatorController::ParameterTypeName(ParameterType type) {
    return EnumNameOf<ParameterType>(kParameterTypeNames, type);
}

// A linear search that returns the first match. Names are unique once loaded, because ReadStates
// refuses a repeated one.
int AnimatorController::FindState(const std::string& name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void AnimatorController::ReadParameters(const ObjectReader& top) {
    const auto& parameters = ReadList(top, "parameters");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const ObjectReader p(parameters[i], top.Context(), top.EntryOf("parameters", i),
                             {"name", "type", "default"}, "expected an object with \"name\"");
        Parameter out;
        out.name = ReadName(p, "name");
        if (p.Has("type")) {
            // ReadEnum is given the context and not the reader, so the field its message should
            // name has to be set by hand beforehand.
            p.Context().field = p.FieldOf("type");
            ReadEnum<ParameterType>(p.Get("type"), out.type, p.Context(), kParameterTypeNames,
                                    EnumNumbers::Refused, true);
        }
        p.Read("default", out.defaultValue);
        // Checked before the push, otherwise the entry would find itself. Unique names matter
        // because conditions refer to parameters by name.
        if (FindParameter(out.name) >= 0) p.Fail("name", "expected a name not used before", p.Get("name"));
        m_parameters.push_back(out);
    }
}

void AnimatorController::ReadStates(const ObjectReader& top) {
    const auto& states = ReadList(top, "states");
    // An Animator indexes the state list without a bounds check, so at least one state must exist
    // for the default index 0 to be valid.
    if (states.empty()) top.Fail("states", "expected at least one state", top.Get("states"));
    for (std::size_t i = 0; i < states.size(); ++i) {
        const ObjectReader s(states[i], top.Context(), top.EntryOf("states", i), {"name", "clip", "speed"},
                             "expected an object with \"name\"");
        State out;
        out.name = ReadName(s, "name");
        const std::string clip = ReadName(s, "clip");
        try {
            // A clip is loaded together with its controller, so a broken clip stops the controller
            // from loading too.
            out.clip = Resources::Load<PoseClip>(clip);
        } catch (const DataError& e) {
            // Raised again through the reader, so that the message also points to the state and
            // its "clip" field in the controller file.
            s.Fail("clip", e.what());
        }
        // The lowest float as the minimum lets negative speeds through, so a state may play its
        // clip backwards.
        if (s.Has("speed"))
            out.speed = ReadFloat(s, "speed", std::numeric_limits<float>::lowest(), "expected a number");
        if (FindState(out.name) >= 0) s.Fail("name", "expected a name not used before", s.Get("name"));
        m_states.push_back(out);
    }
    if (top.Has("defaultState")) {
        // Possible only now that all states are in the list. When the field is absent the index
        // stays 0, the first state in the file.
        m_defaultState = FindState(ReadName(top, "defaultState"));
        if (m_defaultState < 0)
            top.Fail("defaultState", "expected the name of a state", top.Get("defaultState"));
    }
}

// Turns one condition into a parameter index and an expected value. Being const, it can look
// parameters up but not declare them, so ReadParameters must have run before.
AnimatorController::Condition AnimatorController::ReadCondition(const ObjectReader& cond) const {
    Condition out;
    out.parameter = FindParameter(ReadName(cond, "parameter"));
    if (out.parameter < 0) cond.Fail("parameter", "expected a declared parameter", cond.Get("parameter"));
    // A bool has to say which value it waits for. For a trigger "equals" is not read, and
    // out.equals keeps its default, which TryTransitions ignores.
    if (m_parameters[out.parameter].type == ParameterType::Bool) {
        if (!cond.Get("equals").is_boolean())
            cond.Fail("equals", "expected true or false for a bool parameter", cond.Get("equals"));
        out.equals = cond.Get("equals").get<bool>();
    }
    return out;
}

void AnimatorController::ReadTransitions(const ObjectReader& top) {
    const auto& transitions = ReadList(top, "transitions");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const ObjectReader t(transitions[i], top.Context(), top.EntryOf("transitions", i),
                             {"from", "to", "fadeSeconds", "exitTime", "conditions"},
                             "expected an object with \"from\"");
        Transition out;
        const std::string from = ReadName(t, "from");
        // "*" is not looked up and leaves from at -1, the mark for a source that can be any state.
        // A state that is itself called "*" could therefore not be named as a source here.
        if (from != "*") {
            out.from = FindState(from);
            if (out.from < 0) t.Fail("from", "expected a state name or \"*\"", t.Get("from"));
        }
        out.to = FindState(ReadName(t, "to"));
        if (out.to < 0) t.Fail("to", "expected a state name", t.Get("to"));
        // Zero is accepted and means a cut: the Animator then starts no fade. Leaving the field
        // out gives the default of 0.25 seconds instead.
        if (t.Has("fadeSeconds"))
            out.fadeSeconds = ReadFloat(t, "fadeSeconds", 0.0f, "expected seconds, 0 or more");
        // A negative number is accepted and has the same effect as leaving the field out.
        if (t.Has("exitTime"))
            out.exitTime =
                ReadFloat(t, "exitTime", std::numeric_limits<float>::lowest(), "expected a number");
        const auto& conditions = ReadList(t, "conditions");
        for (std::size_t k = 0; k < conditions.size(); ++k) {
            const ObjectReader cond(conditions[k], t.Context(), t.EntryOf("conditions", k),
                                    {"parameter", "equals"}, "expected an object with \"parameter\"");
            out.conditions.push_back(ReadCondition(cond));
        }
        // With neither, nothing would hold the transition back and it would fire the first time it
        // was tried. An exit time of 0 is enough to pass this test, although it is reached at
        // once.
        if (out.conditions.empty() && out.exitTime < 0)
            t.Fail("", "expected \"conditions\" or an \"exitTime\"", transitions[i]);
        m_transitions.push_back(out);
    }
}

AnimatorController AnimatorController::FromJson(const nlohmann::json& doc, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    const ObjectReader top(doc, ctx, "", {"version", "parameters", "defaultState", "states", "transitions"},
                           "expected an object with \"states\"");
    top.Version();
    AnimatorController c;
    // Keep these three calls in this order: conditions need the parameters, and transitions need
    // the states.
    c.ReadParameters(top);
    c.ReadStates(top);
    c.ReadTransitions(top);
    return c;
}

}  // namespace engine
