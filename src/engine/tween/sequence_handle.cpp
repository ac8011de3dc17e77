/*
 * Builds and configures a sequence through chained calls. The timeline methods pass this handle, a
 * placement kind, a tween, a time and a callback to the tween library, which does the actual
 * layout, so the handle holds no timeline itself. If Library returns null they do nothing and
 * still return the handle, so a chain can carry on. The settings are forwarded to TweenHandle.
 */
#include "engine/tween/sequence_handle.h"

#include <utility>

#include "engine/tween/tween_library.h"

namespace engine {

SequenceHandle& SequenceHandle::Append(TweenHandle tween) {
    if (TweenLibrary* library = Library())
        library->AddToSequence(*this, Placement::Append, tween, 0.0, nullptr);
    return *this;
}

SequenceHandle& SequenceHandle::Join(TweenHandle tween) {
    if (TweenLibrary* library = Library())
        library->AddToSequence(*this, Placement::Join, tween, 0.0, nullptr);
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float atSeconds, TweenHandle tween) {
    if (TweenLibrary* library = Library())
        library->AddToSequence(*this, Placement::Insert, tween, atSeconds, nullptr);
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    // An interval has no tween or callback, so an empty handle and nullptr are passed and the time
    // argument carries its length instead of a start time.
    if (TweenLibrary* library = Library())
        library->AddToSequence(*this, Placement::Interval, {}, seconds, nullptr);
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    if (TweenLibrary* library = Library())
        library->AddToSequence(*this, Placement::AppendCallback, {}, 0.0, std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (TweenLibrary* library = Library())
        library->AddToSequence(*this, Placement::InsertCallback, {}, atSeconds, std::move(callback));
    return *this;
}

// This and the setters below wrap the base versions to return a SequenceHandle, so that Append or
// Join can still follow in the chain.
SequenceHandle& SequenceHandle::SetEase(Ease ease) {
    TweenHandle::SetEase(ease);
    return *this;
}

SequenceHandle& SequenceHandle::SetLoops(int count, LoopType type) {
    TweenHandle::SetLoops(count, type);
    return *this;
}

SequenceHandle& SequenceHandle::SetDelay(float delaySeconds) {
    TweenHandle::SetDelay(delaySeconds);
    return *this;
}

SequenceHandle& SequenceHandle::SetRealTime(bool realTime) {
    TweenHandle::SetRealTime(realTime);
    return *this;
}

SequenceHandle& SequenceHandle::OnStep(std::function<void()> callback) {
    TweenHandle::OnStep(std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::OnDone(std::function<void()> callback) {
    TweenHandle::OnDone(std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::Pause() {
    TweenHandle::Pause();
    return *this;
}

SequenceHandle& SequenceHandle::Play() {
    TweenHandle::Play();
    return *this;
}

float SequenceHandle::DurationSeconds() const {
    TweenLibrary* library = Library();
    // Zero can therefore mean that there is no library to ask, not just an empty timeline.
    return library ? static_cast<float>(library->SequenceDuration(*this)) : 0.0f;
}

}  // namespace engine
