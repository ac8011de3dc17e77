#pragma once
// The one owner of the hand hints: one hint per kind, at most one shown at a time, and
// the kind played last, which every Stop addresses.
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "game/flow/serialized_dictionary.h"
#include "game/flow/singleton.h"
#include "game/tutorial/tutorial_base.h"
#include "game/tutorial/tutorial_type.h"

class TutorialController : public Singleton<TutorialController> {
public:
    class Tutorial : public SerializedDictionary<TutorialType, engine::Ref<TutorialBase>> {};

    static void Describe(engine::Describer<TutorialController>& d) {
        d.Field("_tutorials", &TutorialController::_tutorials);
    }

    // Stops the kind played last, then shows `tutorialType` with the caption `text` (empty
    // keeps the caption); autoClose lets the player's first matching input close it.
    void Play(TutorialType tutorialType, const std::string& text = "",
              std::function<void()> onCompleted = nullptr, bool autoClose = true, float speed = 1.0f);
    void Stop();  // stops the kind played last, whether or not it is still shown

    TutorialType CurrentType() const { return _currentType; }  // the kind played last; Tap before any play
    TutorialBase* TutorialOf(TutorialType type) const;         // the registered hint, or nullptr

protected:
    void OnAwake() override;  // names every kind the scene left out

private:
    TutorialBase* Require(TutorialType type) const;  // the hint, or nullptr with a message naming the kind

    Tutorial _tutorials;  // the hint of each kind, set in the scene
    TutorialType _currentType = TutorialType::Tap;
};
