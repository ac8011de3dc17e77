#pragma once
// The states, parameters and transitions an Animator plays, loaded from
// assets/Animations/*.json:
//
//   { "version": 1,
//     "parameters": [ { "name": "IsDrag", "type": "bool", "default": false },
//                     { "name": "Run", "type": "trigger" } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "Animations/HeroIdle", "speed": 1 }, ... ],
//     "transitions": [ { "from": "Idle", "to": "Push", "fadeSeconds": 0.2,
//                        "conditions": [ { "parameter": "IsDrag", "equals": true } ] },
//                      { "from": "*", "to": "Run", "conditions": [ { "parameter": "Run" } ] },
//                      { "from": "Hit", "to": "Idle", "exitTime": 1.0 } ] }
//
// A transition fires when every condition holds (a bool equals its value, a trigger is
// set) and, with "exitTime", once the state has played that many clip lengths. "from"
// "*" means any state other than the target. The first matching transition in file
// order wins; triggers it tests are consumed when it fires.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ObjectReader;
class PoseClip;

class AnimatorController {
public:
    enum class ParameterType { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool defaultValue = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<const PoseClip> clip;
        float speed = 1.0f;
    };
    struct Condition {
        int parameter = -1;  // index into Parameters()
        bool equals = true;  // bools only
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        float fadeSeconds = 0.25f;
        float exitTime = -1.0f;  // in clip lengths; < 0: none
        std::vector<Condition> conditions;
    };

    // Reads a controller; clips load through Resources. Throws DataError naming `file`
    // and the field (an unknown state or parameter name included).
    static AnimatorController FromJson(const nlohmann::json& doc, const std::string& file);

    const std::vector<Parameter>& Parameters() const { return m_parameters; }
    const std::vector<State>& States() const { return m_states; }
    const std::vector<Transition>& Transitions() const { return m_transitions; }
    int DefaultState() const { return m_defaultState; }
    int FindState(const std::string& name) const;      // -1 when absent
    int FindParameter(const std::string& name) const;  // -1 when absent
    // The word files use for a parameter type ("bool", "trigger").
    static std::string_view ParameterTypeName(ParameterType type);

private:
    void ReadParameters(const ObjectReader& top);
    void ReadStates(const ObjectReader& top);  // and the default state
    void ReadTransitions(const ObjectReader& top);
    Condition ReadCondition(const ObjectReader& cond) const;

    std::vector<Parameter> m_parameters;
    std::vector<State> m_states;
    std::vector<Transition> m_transitions;
    int m_defaultState = 0;
};

}  // namespace engine
