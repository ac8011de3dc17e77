#pragma once
// Base of the three hand hints: a hand picture and a caption on the hint's own object,
// shown from Play until Stop, with an animation that lives exactly as long as the
// object is active.
// Responsible for: the caption rule (empty text keeps it), showing and hiding, the
// dismissal handlers that close a hint on the player's first matching input, and the
// tutorial_shown / tutorial_hidden log records. Each kind adds only its animation.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/tween/sequence_handle.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/tutorial/tutorial_type.h"

class TutorialBase : public engine::Component {
public:
    using Callback = std::function<void()>;
    using InputEvent = engine::Event<glm::vec2>;

    static void Describe(engine::Describer<TutorialBase>& d) {
        d.Field("_handImage", &TutorialBase::_handImage).Field("_tutorialText", &TutorialBase::_tutorialText);
    }

    // Starts the hand animation from its starting state; with autoClose, the next matching
    // input calls onCompleted (when set) and stops this hint. Tween durations are divided by speed.
    virtual void PlayAnimation(Callback onCompleted, bool autoClose, float speed) = 0;
    // Sets the caption (empty keeps it), shows the hint, then starts its animation.
    virtual void Play(const std::string& text, Callback onCompleted, bool autoClose, float speed);
    // Hides the hint; its animation is killed where it stands. Harmless when hidden.
    virtual void Stop();

    virtual TutorialType Type() const = 0;  // the kind this hint shows
    bool IsShown() const;                   // the hint's object is active in itself
    const engine::SequenceHandle& HandSequence() const { return _handSequence; }  // the running animation
    engine::UiRect* HandImage() const { return _handImage.Get(); }
    engine::Label* TutorialText() const { return _tutorialText.Get(); }
    // Dismissal handlers subscribed and not yet run (they outlive a Stop by design).
    std::size_t PendingDismissalCount() const;

protected:
    virtual void SetText(const std::string& text);  // shows `text` unless it is empty

    // Subscribes a one-shot handler to `inputEvent` that calls onCompleted, then Stop().
    void SubscribeDismissal(InputEvent& inputEvent, Callback onCompleted);
    // Kills the running animation where it stands, if there is one.
    void KillHandSequence();
    // The speed a play request means: non-positive or non-finite speeds play at 1 (with a message).
    float CheckedSpeed(float speed) const;
    // Local position of `point` in its parent's space, after bringing its layout up to date.
    static glm::vec3 LocalPositionOf(engine::UiRect& point);

    void OnDisabled() override;
    void OnDestroyed() override;

    engine::Ref<engine::UiRect> _handImage;    // the hand picture that the animation moves or scales
    engine::Ref<engine::Label> _tutorialText;  // the caption
    engine::SequenceHandle _handSequence;      // the hand animation now running

private:
    struct PendingDismissal {
        InputEvent* inputEvent = nullptr;
        InputEvent::Handle handle = 0;
        bool done = false;
    };
    std::vector<std::shared_ptr<PendingDismissal>> m_pending;
};
