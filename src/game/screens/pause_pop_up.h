#pragma once
// The pause pop-up of a run: the player stops the game (Esc, a pad's Start), and from here
// resumes, opens the settings over it, or quits the game. Game time stands still while it
// is open, as under the no-internet pop-up.
// Responsible for: the time scale while open (it never lets time run while the no-internet
// pop-up holds it still). It opens and closes through the canvas controller, which logs it and
// closes it with the other pop-ups when a level ends.
#include "engine/data/type_description.h"
#include "game/flow/content_base.h"

namespace engine {
class World;
}

class PausePopUp : public ContentBase {
public:
    static void Describe(engine::Describer<PausePopUp>&) {}

    // Opens the scene's pause pop-up unless it is open already; false when the scene has none.
    static bool OpenPause(engine::World& world);

    void Open() override;        // shows the pop-up and freezes game time
    void Close() override;       // hides the pop-up and lets game time run again
    void PressResumeButton();    // closes the pop-up: the run goes on where it stopped
    void PressSettingsButton();  // opens the settings pop-up in front of this one
    void PressQuitButton();      // ends the game; progress is saved on the way out

private:
    static void SetTimeScale(float scale);
};
