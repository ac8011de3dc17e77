#pragma once
// Plays pose clips on the parts of a figure, switching states when its bool and trigger
// parameters change, with a cross-fade. While it is disabled the parts keep the pose
// they have, so physics can take them over (ragdolls).
//
// Figures are built from boxes and capsules as child objects of the object carrying the
// Animator, named so the clips find them:
//   "Hips"  the pelvis (clips may move it: bobbing while running);
//   "Spine" the torso;  "Head";
//   "ArmL", "ArmR"  upper arms, pivoting at the shoulder (their origin);
//   "LegL", "LegR"  legs, pivoting at the hip joint (their origin).
// They may be nested ("Hips/Spine/Head") or all direct children: clips name parts, not
// paths. L and R are the figure's own left and right (left is -X when it faces +Z).
// Clips for these figures live in assets/Animations: HeroIdle, HeroPush (controller
// Hero, bool "IsDrag"), PersonIdle, PersonRun, PersonFlail (controller Person,
// triggers "Run" and "Fall").
//
// Data fields: "controller" (e.g. "Animations/Hero"), "speed".
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class AnimatorController;
class PoseClip;

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    static void Describe(Describer<Animator>& d);  // the data fields listed above

    // A stable number for a parameter name, for callers that look names up once.
    static int ParameterId(std::string_view name);

    void SetController(std::shared_ptr<AnimatorController> controller);  // restarts at the default state
    const std::shared_ptr<AnimatorController>& Controller() const { return m_controller; }

    // Unknown names are reported once on stderr and otherwise ignored.
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);                // id from ParameterId
    bool GetBool(std::string_view name) const;       // false for unknown names
    bool GetBool(int id) const;                      // id from ParameterId
    void SetTrigger(std::string_view name);          // stays set until a transition consumes it
    void SetTrigger(int id);                         // id from ParameterId
    void ResetTrigger(std::string_view name);        // clears it without a transition
    bool IsTriggerSet(std::string_view name) const;  // set and not yet consumed

    const std::string& CurrentState() const;  // "" without a controller
    bool IsInTransition() const { return m_fading; }
    float StateSeconds() const { return m_stateSeconds; }
    void Play(std::string_view state);  // jumps there at once, no fade

    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    // Evaluates transitions, advances by `dtSeconds` and poses the parts; OnFrame calls
    // it with the frame's game time.
    void Update(float dtSeconds);

protected:
    void OnEnabled() override;
    void OnFrame() override;

private:
    struct ParameterValue {
        int id;
        bool isTrigger;
        bool value;
    };
    struct Bone {
        Ref<SceneObject> object;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void Initialise();
    void Set(int id, std::string_view name, bool isTrigger, bool value);
    ParameterValue* FindParameter(int id);
    const ParameterValue* FindParameter(int id) const;
    void ReportUnknown(int id, std::string_view name) const;
    bool TryTransitions();
    const std::vector<int>& BindingsOf(int state);
    int BoneIndex(const std::string& name);
    void ApplyPose();

    std::shared_ptr<AnimatorController> m_controller;  // shared with the resource cache
    float m_speed = 1.0f;

    bool m_initialised = false;
    std::vector<ParameterValue> m_parameters;
    std::vector<Bone> m_bones;
    std::vector<std::string> m_boneNames;
    std::vector<std::vector<int>> m_bindings;  // per state: bone index of each track (-1: not found)
    std::vector<bool> m_bound;
    int m_state = 0;
    float m_stateSeconds = 0.0f;
    bool m_fading = false;
    int m_previousState = 0;
    float m_previousSeconds = 0.0f;
    float m_fadeSeconds = 0.0f;
    float m_fadeElapsed = 0.0f;
    mutable std::vector<int> m_reported;
};

}  // namespace engine
