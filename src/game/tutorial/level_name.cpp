/*
 * Lets the base level finish its own creation before asking for the hint; without a tutorial
 * controller the level still stands and just logs the lack.
 */
#include "game/tutorial/level_name.h"

#include <iostream>

#include "engine/core/scene_object.h"
#include "game/tutorial/tutorial_controller.h"

void LevelName::OnCreated() {
    LevelBase::OnCreated();
    TutorialController* tutorials = TutorialController::Instance();
    if (!tutorials) {
        std::cerr << Object().Path() << ": LevelName found no TutorialController; no start hint\n";
        return;
    }
    tutorials->Play(TutorialType::Tap, kStartText, nullptr, true, kStartHintSpeed);
}
