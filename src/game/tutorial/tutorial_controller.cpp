/*
 * Routes play and stop requests to the hint registered for a kind, and remembers the kind played
 * last so that the next request knows which hint to hide. A kind without a hint is reported and
 * skipped, so a gap in the scene costs only that hint.
 */
#include "game/tutorial/tutorial_controller.h"

#include <iostream>

#include "engine/core/scene_object.h"

void TutorialController::OnAwake() {
    for (TutorialType type : kAllTutorialTypes) {
        if (!TutorialOf(type)) {
            std::cerr << Object().Path() << ": TutorialController._tutorials has no hint for \""
                      << TutorialTypeName(type) << "\"\n";
        }
    }
}

TutorialBase* TutorialController::TutorialOf(TutorialType type) const {
    const auto it = _tutorials.find(type);
    return it == _tutorials.end() ? nullptr : it->second.Get();
}

TutorialBase* TutorialController::Require(TutorialType type) const {
    TutorialBase* hint = TutorialOf(type);
    // An incomplete scene is the designer's to fix: say which kind is missing and go on.
    if (!hint) {
        std::cerr << Object().Path() << ": TutorialController._tutorials has no hint for \""
                  << TutorialTypeName(type) << "\"; nothing to show or hide\n";
    }
    return hint;
}

void TutorialController::Play(TutorialType tutorialType, const std::string& text,
                              std::function<void()> onCompleted, bool autoClose, float speed) {
    // On the first play this stops Tap, the initial kind, even though nothing was shown.
    if (TutorialBase* previous = Require(_currentType)) previous->Stop();
    // Set even when the kind has no hint; a later Stop then reports that kind.
    _currentType = tutorialType;
    if (TutorialBase* next = Require(tutorialType))
        next->Play(text, std::move(onCompleted), autoClose, speed);
}

void TutorialController::Stop() {
    if (TutorialBase* current = Require(_currentType)) current->Stop();
}
