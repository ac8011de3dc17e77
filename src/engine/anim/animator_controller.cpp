#include "engine/anim/animator_controller.h"

#include <limits>
#include <optional>

#include "engine/anim/pose_clip.h"
#include "engine/data/data_error.h"
#include "engine/data/json_number.h"
#include "engine/data/resources.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& expected,
                       const nlohmann::json& got) {
    throw DataError(file + ": " + field + ": " + expected + ", got " + got.dump());
}

std::string ReadName(const nlohmann::json& o, const char* key, const std::string& file,
                     const std::string& where) {
    if (!o.is_object()) Fail(file, where, std::string("expected an object with \"") + key + "\"", o);
    const auto it = o.find(key);
    if (it == o.end() || !it->is_string() || it->get<std::string>().empty())
        Fail(file, where + "." + key, "expected a name", it == o.end() ? nlohmann::json() : *it);
    return it->get<std::string>();
}

// A number member that a float can hold, at least `min`; `expected` words the failure.
float ReadFloat(const nlohmann::json& o, const char* key, float min, const std::string& file,
                const std::string& where, const char* expected) {
    const std::optional<float> value = RealNumber<float>(o[key]);
    if (!value || *value < min) Fail(file, where + "." + key, expected, o[key]);
    return *value;
}

const nlohmann::json& ReadList(const nlohmann::json& doc, const char* key, const std::string& file) {
    static const nlohmann::json empty = nlohmann::json::array();
    if (!doc.contains(key)) return empty;
    if (!doc[key].is_array()) Fail(file, key, "expected a list", doc[key]);
    return doc[key];
}

}  // namespace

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

AnimatorController AnimatorController::FromJson(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_object()) Fail(file, "(top)", "expected an object with \"states\"", doc);
    AnimatorController c;

    const auto& parameters = ReadList(doc, "parameters", file);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string where = "parameters[" + std::to_string(i) + "]";
        const auto& p = parameters[i];
        Parameter out;
        out.name = ReadName(p, "name", file, where);
        if (p.contains("type") && !p["type"].is_string())
            Fail(file, where + ".type", "expected \"bool\" or \"trigger\"", p["type"]);
        const std::string type = p.value("type", std::string("bool"));
        if (type == "trigger") {
            out.type = ParameterType::Trigger;
        } else if (type != "bool") {
            Fail(file, where + ".type", "expected \"bool\" or \"trigger\"", p["type"]);
        }
        if (p.contains("default")) {
            if (!p["default"].is_boolean())
                Fail(file, where + ".default", "expected true or false", p["default"]);
            out.defaultValue = p["default"].get<bool>();
        }
        if (c.FindParameter(out.name) >= 0)
            Fail(file, where + ".name", "expected a name not used before", p["name"]);
        c.m_parameters.push_back(out);
    }

    const auto& states = ReadList(doc, "states", file);
    if (states.empty())
        Fail(file, "states", "expected at least one state", doc.value("states", nlohmann::json()));
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = "states[" + std::to_string(i) + "]";
        const auto& s = states[i];
        State out;
        out.name = ReadName(s, "name", file, where);
        const std::string clip = ReadName(s, "clip", file, where);
        try {
            out.clip = Resources::Load<PoseClip>(clip);
        } catch (const DataError& e) {
            throw DataError(file + ": " + where + ".clip: " + e.what());
        }
        if (s.contains("speed")) {
            out.speed =
                ReadFloat(s, "speed", std::numeric_limits<float>::lowest(), file, where, "expected a number");
        }
        if (c.FindState(out.name) >= 0)
            Fail(file, where + ".name", "expected a name not used before", s["name"]);
        c.m_states.push_back(out);
    }

    if (doc.contains("defaultState")) {
        c.m_defaultState = c.FindState(ReadName(doc, "defaultState", file, "(top)"));
        if (c.m_defaultState < 0)
            Fail(file, "defaultState", "expected the name of a state", doc["defaultState"]);
    }

    const auto& transitions = ReadList(doc, "transitions", file);
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const std::string where = "transitions[" + std::to_string(i) + "]";
        const auto& t = transitions[i];
        Transition out;
        const std::string from = ReadName(t, "from", file, where);
        if (from != "*") {
            out.from = c.FindState(from);
            if (out.from < 0) Fail(file, where + ".from", "expected a state name or \"*\"", t["from"]);
        }
        out.to = c.FindState(ReadName(t, "to", file, where));
        if (out.to < 0) Fail(file, where + ".to", "expected a state name", t["to"]);
        if (t.contains("fadeSeconds")) {
            out.fadeSeconds = ReadFloat(t, "fadeSeconds", 0.0f, file, where, "expected seconds, 0 or more");
        }
        if (t.contains("exitTime")) {
            out.exitTime = ReadFloat(t, "exitTime", std::numeric_limits<float>::lowest(), file, where,
                                     "expected a number");
        }
        const auto conditions = t.value("conditions", nlohmann::json::array());
        if (!conditions.is_array()) Fail(file, where + ".conditions", "expected a list", conditions);
        for (std::size_t k = 0; k < conditions.size(); ++k) {
            const std::string at = where + ".conditions[" + std::to_string(k) + "]";
            const auto& cond = conditions[k];
            Condition outCond;
            outCond.parameter = c.FindParameter(ReadName(cond, "parameter", file, at));
            if (outCond.parameter < 0)
                Fail(file, at + ".parameter", "expected a declared parameter", cond["parameter"]);
            const Parameter& p = c.m_parameters[outCond.parameter];
            if (p.type == ParameterType::Bool) {
                if (!cond.contains("equals") || !cond["equals"].is_boolean())
                    Fail(file, at + ".equals", "expected true or false for a bool parameter",
                         cond.value("equals", nlohmann::json()));
                outCond.equals = cond["equals"].get<bool>();
            }
            out.conditions.push_back(outCond);
        }
        if (out.conditions.empty() && out.exitTime < 0)
            Fail(file, where, "expected \"conditions\" or an \"exitTime\"", t);
        c.m_transitions.push_back(out);
    }
    return c;
}

}  // namespace engine
