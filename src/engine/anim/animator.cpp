/*
 * Runs a state machine over a controller's states and writes the sampled clip poses onto parts
 * below the owning object. Initialise copies the controller's parameters into m_parameters in the
 * same order, so a condition's index fits both lists. With a controller present, Update tries the
 * transitions, advances the clocks and ends in ApplyPose, which looks parts up by name on first
 * use and keeps them as indices into m_bones. The parameter setters do not switch states
 * themselves; a change takes effect in a later Update.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/anim/animator_controller.h"
#include "engine/anim/pose_clip.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// Looks for a part below root, not root itself. A name with a slash is handed on as a path; a
// plain name is matched against the direct children first and then depth first, so a direct child
// wins over a deeper part of the same name.
SceneObject* FindPart(SceneObject& root, const std::string& name) {
    if (name.find('/') != std::string::npos) return root.FindDescendant(name);
    for (SceneObject* child : root.Children()) {
        if (child->Name() == name) return child;
    }
    for (SceneObject* child : root.Children()) {
        if (SceneObject* found = FindPart(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Describe(Describer<Animator>& d) {
    // Bound to the member itself, not to SetController, so the parameters are set up later, when
    // OnEnabled, Play or Update calls Initialise.
    d.Field("controller", &Animator::m_controller);
    d.Field("speed", &Animator::m_speed);
}

int Animator::ParameterId(std::string_view name) {
    // FNV-1a: the same number for the same name in every run and build.
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would give such names another number there.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // The result can be negative, so the sign of an id says nothing about whether it is valid.
    return static_cast<int>(hash);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    m_controller = std::move(controller);
    // Without this reset Initialise would return early and keep the parameters and bindings of the
    // previous controller. m_bones is left alone, so rest poses recorded earlier stay in use.
    m_initialised = false;
    Initialise();
}

void Animator::OnEnabled() {
    Initialise();
}

void Animator::OnFrame() {
    Update(Time::DeltaSeconds());
}

// Does its work once per controller and is cheap to call again, so callers need not know whether
// it has run. Without a controller it leaves the flag unset and a later call tries again.
void Animator::Initialise() {
    if (m_initialised || !m_controller) return;
    m_initialised = true;
    // Values set before the controller was known are kept.
    std::vector<ParameterValue> earlier = std::move(m_parameters);
    m_parameters.clear();
    for (const auto& p : m_controller->Parameters()) {
        ParameterValue value{ParameterId(p.name), p.type == AnimatorController::ParameterType::Trigger,
                             p.defaultValue};
        for (const ParameterValue& e : earlier) {
            // Both id and kind must match, so a value set as a bool does not carry over to a
            // trigger of the same name. Values with no match in the new controller are dropped.
            if (e.id == value.id && e.isTrigger == value.isTrigger) value.value = e.value;
        }
        m_parameters.push_back(value);
    }
    // One slot per state, empty until BindingsOf fills it. The old entries must go because they
    // follow the track order of the old clips.
    m_bindings.assign(m_controller->States().size(), {});
    m_bound.assign(m_controller->States().size(), false);
    m_state = m_controller->DefaultState();
    m_stateSeconds = 0.0f;
    m_fading = false;
}

// The pointer leads into m_parameters and is valid only until that vector next grows or is
// rebuilt.
Animator::ParameterValue* Animator::FindParameter(int id) {
    for (ParameterValue& p : m_parameters) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

const Animator::ParameterValue* Animator::FindParameter(int id) const {
    return const_cast<Animator*>(this)->FindParameter(id);
}

void Animator::ReportUnknown(int id, std::string_view name) const {
    if (!m_controller) return;  // still unconfigured: nothing to check against yet
    // Remembered by id, so a caller that sets the same unknown parameter in each frame prints one
    // line, not a stream of them.
    if (std::find(m_reported.begin(), m_reported.end(), id) != m_reported.end()) return;
    m_reported.push_back(id);
    // Callers that pass just an id have no text to show, so the message falls back to the number,
    // such as #42.
    const std::string what = name.empty() ? "#" + std::to_string(id) : "\"" + std::string(name) + "\"";
    std::fprintf(stderr, "%s: Animator: no parameter %s in its controller\n", Object().Path().c_str(),
                 what.c_str());
}

void Animator::Set(int id, std::string_view name, bool isTrigger, bool value) {
    // The kind has to match as well: with a controller assigned, SetBool on a trigger's name
    // changes nothing and ends in ReportUnknown.
    if (ParameterValue* p = FindParameter(id); p && p->isTrigger == isTrigger) {
        p->value = value;
        return;
    }
    if (!m_controller) {
        // Kept for when the controller arrives (a value set before the object's first frame).
        m_parameters.push_back({id, isTrigger, value});
        return;
    }
    ReportUnknown(id, name);
}

void Animator::SetBool(std::string_view name, bool value) {
    Set(ParameterId(name), name, false, value);
}

void Animator::SetBool(int id, bool value) {
    Set(id, {}, false, value);
}

bool Animator::GetBool(std::string_view name) const {
    return GetBool(ParameterId(name));
}

bool Animator::GetBool(int id) const {
    const ParameterValue* p = FindParameter(id);
    return p && !p->isTrigger && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    Set(ParameterId(name), name, true, true);
}

void Animator::SetTrigger(int id) {
    Set(id, {}, true, true);
}

void Animator::ResetTrigger(std::string_view name) {
    if (ParameterValue* p = FindParameter(ParameterId(name)); p && p->isTrigger) p->value = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const ParameterValue* p = FindParameter(ParameterId(name));
    return p && p->isTrigger && p->value;
}

const std::string& Animator::CurrentState() const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    if (!m_controller) return none;
    return m_controller->States()[m_state].name;
}

void Animator::Play(std::string_view state) {
    Initialise();
    if (!m_controller) return;
    const int index = m_controller->FindState(std::string(state));
    // An unknown name leaves the current state, its clock and a running fade untouched.
    if (index < 0) return;
    m_state = index;
    m_stateSeconds = 0.0f;
    m_fading = false;
}

// Fires at most one transition, the first in the controller's order that passes all its tests, and
// returns whether one fired. It changes just the state, the fade data and the consumed triggers;
// the caller advances time and poses the parts.
bool Animator::TryTransitions() {
    const auto& states = m_controller->States();
    for (const auto& t : m_controller->Transitions()) {
        if (t.from >= 0 && t.from != m_state) continue;
        // Without this a "*" transition whose conditions stay true would restart its own target
        // again and again. A transition that names the same state as source and target is not
        // stopped here and does restart it.
        if (t.from < 0 && t.to == m_state) continue;
        if (t.exitTime >= 0.0f) {
            const float length = states[m_state].clip->DurationSeconds();
            // Measured in clip time, which includes the speed factors: 3 seconds into a 2 second
            // clip gives 1.5. A clip of zero length counts as played once, which also avoids
            // dividing by zero.
            const float played = length > 0.0f ? m_stateSeconds / length : 1.0f;
            if (played < t.exitTime) continue;
        }
        bool holds = true;
        for (const auto& c : t.conditions) {
            const ParameterValue& p = m_parameters[c.parameter];
            // For a trigger, being set is the whole test and equals is not looked at.
            holds = holds && (p.isTrigger ? p.value : p.value == c.equals);
        }
        if (!holds) continue;
        // Triggers are cleared only after all conditions have held. If "Run" is set but a bool
        // beside it fails, "Run" stays set for a later try.
        for (const auto& c : t.conditions) {
            if (m_parameters[c.parameter].isTrigger) m_parameters[c.parameter].value = false;
        }
        m_fading = t.fadeSeconds > 0.0f;
        // The old state and its clock must be saved before they are overwritten below, since the
        // fade goes on playing the old clip from where it was.
        m_previousState = m_state;
        m_previousSeconds = m_stateSeconds;
        m_fadeSeconds = t.fadeSeconds;
        m_fadeElapsed = 0.0f;
        m_state = t.to;
        m_stateSeconds = 0.0f;
        return true;
    }
    return false;
}

void Animator::Update(float dtSeconds) {
    Initialise();
    if (!m_controller) return;
    // A fade runs to its end before another transition is tried, so a trigger set meanwhile waits.
    // Transitions come before the clocks, so an exit time is judged by what was played up to the
    // previous update.
    if (!m_fading) TryTransitions();
    const auto& states = m_controller->States();
    const float dt = dtSeconds * m_speed;
    m_stateSeconds += dt * states[m_state].speed;
    if (m_fading) {
        m_previousSeconds += dt * states[m_previousState].speed;
        // The fade follows the animator's speed but not the speed of either state.
        m_fadeElapsed += dt;
        // Cleared before ApplyPose, so the update that completes the fade already shows the new
        // state alone.
        if (m_fadeElapsed >= m_fadeSeconds) m_fading = false;
    }
    ApplyPose();
}

// Gives the index of a part in m_bones, or -1. The first lookup records the part's current local
// pose as its rest pose, so it has to happen before a clip moves that part.
int Animator::BoneIndex(const std::string& name) {
    for (std::size_t i = 0; i < m_boneNames.size(); ++i) {
        if (m_boneNames[i] == name) return m_bones[i].object ? static_cast<int>(i) : -1;
    }
    SceneObject* part = FindPart(Object(), name);
    Bone bone;
    if (part) {
        bone.object = part;
        bone.restPosition = part->GetTransform().LocalPosition();
        bone.restRotation = part->GetTransform().LocalRotation();
    } else {
        std::fprintf(stderr, "%s: Animator: no part named \"%s\" for its clips\n", Object().Path().c_str(),
                     name.c_str());
    }
    // Missing parts are stored too, so the search and its message are not repeated. Both vectors
    // grow together because an index must mean the same part in each.
    m_bones.push_back(bone);
    m_boneNames.push_back(name);
    return part ? static_cast<int>(m_bones.size() - 1) : -1;
}

const std::vector<int>& Animator::BindingsOf(int state) {
    // A separate flag is needed because an empty list is also the proper result for a clip without
    // tracks.
    if (!m_bound[state]) {
        m_bound[state] = true;
        for (const auto& track : m_controller->States()[state].clip->Tracks())
            m_bindings[state].push_back(BoneIndex(track.bone));
    }
    return m_bindings[state];
}

void Animator::ApplyPose() {
    struct Target {
        int bone;
        PoseClip::BonePose from;  // the fading-out state's pose (when fading)
        PoseClip::BonePose to;
    };
    std::vector<Target> targets;
    // Finds or adds the entry for a part. Adding may move the others, so the reference must be
    // used before the next call.
    auto targetOf = [&](int bone) -> Target& {
        for (Target& t : targets) {
            if (t.bone == bone) return t;
        }
        return targets.emplace_back(Target{bone, {}, {}});
    };
    auto collect = [&](int state, float seconds, bool isFrom) {
        const PoseClip& clip = *m_controller->States()[state].clip;
        const float t = clip.LocalTime(seconds);
        const auto& bindings = BindingsOf(state);
        // The position in the list is also the track number that Sample expects, which is why
        // missing parts stay in it as -1 instead of being left out.
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            if (bindings[i] < 0) continue;
            Target& target = targetOf(bindings[i]);
            (isFrom ? target.from : target.to) = clip.Sample(i, t);
        }
    };
    collect(m_state, m_stateSeconds, false);
    if (m_fading) collect(m_previousState, m_previousSeconds, true);
    // Weight of the new state: 0.05 seconds into a 0.2 second fade gives 0.25, so three quarters
    // of the pose still come from the old state.
    const float w =
        m_fading && m_fadeSeconds > 0.0f ? std::clamp(m_fadeElapsed / m_fadeSeconds, 0.0f, 1.0f) : 1.0f;

    for (const Target& target : targets) {
        Bone& bone = m_bones[target.bone];
        SceneObject* part = bone.object.Get();
        if (!part) continue;
        Transform& t = part->GetTransform();
        // Outside a fade, channels the clip does not key are not written, so other code can drive
        // them.
        if (!m_fading) {
            if (target.to.position) t.SetLocalPosition(*target.to.position);
            if (target.to.rotation) t.SetLocalRotation(*target.to.rotation);
            continue;
        }
        // A channel that only one state keys blends against the part's rest pose.
        if (target.from.position || target.to.position) {
            // For example, with an old height of 1.0, no position in the new clip, a rest height
            // of 0.8 and w at 0.25, the part is placed at 0.95.
            t.SetLocalPosition(glm::mix(target.from.position.value_or(bone.restPosition),
                                        target.to.position.value_or(bone.restPosition), w));
        }
        if (target.from.rotation || target.to.rotation) {
            t.SetLocalRotation(glm::slerp(target.from.rotation.value_or(bone.restRotation),
                                          target.to.rotation.value_or(bone.restRotation), w));
        }
    }
}

}  // namespace engine
