#include "game/tutorial/tutorial_base.h"

#include <cmath>
#include <iostream>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/event_log.h"
#include "engine/tween/tween.h"

void TutorialBase::Play(const std::string& text, Callback onCompleted, bool autoClose, float speed) {
    SetText(text);
    Object().SetActive(true);
    PlayAnimation(std::move(onCompleted), autoClose, speed);
    const engine::Label* caption = _tutorialText.Get();
    engine::EventLog::Write("tutorial_shown", {{"type", std::string(TutorialTypeName(Type()))},
                                               {"text", caption ? caption->Text() : std::string()}});
}

void TutorialBase::Stop() {
    const bool wasShown = IsShown();
    Object().SetActive(false);
    // Stops of a hidden hint are common (every level end); the log records real changes only.
    if (wasShown)
        engine::EventLog::Write("tutorial_hidden", {{"type", std::string(TutorialTypeName(Type()))}});
}

bool TutorialBase::IsShown() const {
    return Object().IsActiveSelf();
}

void TutorialBase::SetText(const std::string& text) {
    if (text.empty()) return;
    if (engine::Label* caption = _tutorialText.Get()) caption->SetText(text);
}

void TutorialBase::OnDisabled() {
    KillHandSequence();
}

void TutorialBase::KillHandSequence() {
    if (_handSequence.IsActive()) _handSequence.Kill(false);
    _handSequence = engine::SequenceHandle();
}

std::size_t TutorialBase::PendingDismissalCount() const {
    std::size_t count = 0;
    for (const auto& pending : m_pending) count += pending->done ? 0 : 1;
    return count;
}

void TutorialBase::SubscribeDismissal(InputEvent& inputEvent, Callback onCompleted) {
    // Finished entries are dropped here so the list stays as long as the pending ones.
    std::erase_if(m_pending, [](const auto& pending) { return pending->done; });
    auto pending = std::make_shared<PendingDismissal>();
    pending->inputEvent = &inputEvent;
    engine::Ref<TutorialBase> self(this);
    pending->handle = inputEvent.Add([pending, self, onCompleted = std::move(onCompleted)](glm::vec2) {
        // A raise calls a snapshot: a handler removed earlier in the same raise must not run.
        if (pending->done) return;
        pending->done = true;
        pending->inputEvent->Remove(pending->handle);
        if (onCompleted) onCompleted();
        if (TutorialBase* hint = self.Get()) hint->Stop();
    });
    m_pending.push_back(std::move(pending));
}

void TutorialBase::OnDestroyed() {
    // The input events are static and outlive this hint: a handler with no hint to stop
    // must not fire into the next scene.
    for (const auto& pending : m_pending) {
        if (pending->done) continue;
        pending->done = true;
        pending->inputEvent->Remove(pending->handle);
    }
    m_pending.clear();
}

float TutorialBase::CheckedSpeed(float speed) const {
    if (speed > 0.0f && std::isfinite(speed)) return speed;
    std::cerr << Object().Path() << ": " << TutorialTypeName(Type()) << " hint played at speed " << speed
              << "; a speed must be above 0, playing at 1\n";
    return 1.0f;
}

glm::vec3 TutorialBase::LocalPositionOf(engine::UiRect& point) {
    point.SyncLayout();
    return point.GetTransform().LocalPosition();
}
