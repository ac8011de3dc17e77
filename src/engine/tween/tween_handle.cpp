/*
 * Forwards each handle call to the library that owns the slot, after checking that the library
 * still exists. Settings are written straight into the tween or sequence record found through the
 * handle's index and generation; a stale handle finds no record, so the call does nothing and
 * chaining still works. Pausing, linking and killing are left to the library, because a tween
 * inside a sequence passes some of these on to the sequence.
 */
#include "engine/tween/tween_handle.h"

#include <algorithm>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_library.h"

namespace engine {

namespace {

// Only -1 means endless; 0 and other negative counts become a single loop, so -3 gives 1.
int NormalizedLoops(int count) {
    return count == -1 ? -1 : std::max(count, 1);
}

}  // namespace

// The raw owner pointer may be used only while the weak pointer is alive. A default handle has an
// empty one and so gets nullptr.
TweenLibrary* TweenHandle::Library() const {
    return m_library.expired() ? nullptr : m_owner;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    TweenLibrary* library = Library();
    if (!library) return *this;
    if (SequenceRecord* s = library->FindSequence(*this)) s->ease = ease;
    if (TweenRecord* t = library->Find(*this)) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    TweenLibrary* library = Library();
    if (!library) return *this;
    if (SequenceRecord* s = library->FindSequence(*this)) {
        s->loops = NormalizedLoops(count);
        s->loopType = type;
    }
    if (TweenRecord* t = library->Find(*this)) {
        t->loops = NormalizedLoops(count);
        t->loopType = type;
        // The loop count affects a nested tween's length, so the sequence holding it must lay out
        // its timeline again.
        library->TweenChanged(*t);
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float delaySeconds) {
    TweenLibrary* library = Library();
    if (!library) return *this;
    // A sequence's own delay is counted before its timeline starts, so the layout stays valid.
    if (SequenceRecord* s = library->FindSequence(*this)) s->delaySeconds = std::max(0.0f, delaySeconds);
    if (TweenRecord* t = library->Find(*this)) {
        t->delaySeconds = std::max(0.0f, delaySeconds);
        library->TweenChanged(*t);
    }
    return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool realTime) {
    TweenLibrary* library = Library();
    if (!library) return *this;
    if (SequenceRecord* s = library->FindSequence(*this)) s->realTime = realTime;
    if (TweenRecord* t = library->Find(*this)) t->realTime = realTime;
    return *this;
}

TweenHandle& TweenHandle::OnStep(std::function<void()> callback) {
    TweenLibrary* library = Library();
    if (!library) return *this;
    // At most one of the two lookups succeeds, as the handle's sequence flag decides, so the
    // callback is never moved twice.
    if (SequenceRecord* s = library->FindSequence(*this)) s->onStep = std::move(callback);
    if (TweenRecord* t = library->Find(*this)) t->onStep = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnDone(std::function<void()> callback) {
    TweenLibrary* library = Library();
    if (!library) return *this;
    if (SequenceRecord* s = library->FindSequence(*this)) s->onDone = std::move(callback);
    if (TweenRecord* t = library->Find(*this)) t->onDone = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::LinkTo(const Component& component) {
    if (TweenLibrary* library = Library())
        library->Link(*this, &component, &component.Object(), component.AliveFlag());
    return *this;
}

TweenHandle& TweenHandle::LinkTo(const SceneObject& object) {
    if (TweenLibrary* library = Library()) library->Link(*this, &object, &object, object.AliveFlag());
    return *this;
}

TweenHandle& TweenHandle::Pause() {
    if (TweenLibrary* library = Library()) library->SetPaused(*this, true);
    return *this;
}

TweenHandle& TweenHandle::Play() {
    if (TweenLibrary* library = Library()) library->SetPaused(*this, false);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (TweenLibrary* library = Library()) library->Kill(*this, complete);
}

bool TweenHandle::IsActive() const {
    TweenLibrary* library = Library();
    return library && library->IsActive(*this);
}

bool TweenHandle::IsPlaying() const {
    TweenLibrary* library = Library();
    return library && library->IsPlaying(*this);
}

}  // namespace engine
