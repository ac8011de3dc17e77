#pragma once
// The controls that step the showcase through its looks: a key in the window ("C"), two
// debug-panel entries under "Showcase" (the next look, and the look by number), and the
// --look N option, applied right after start so screenshots show a chosen look.
// A look chosen through one of them holds its sky, fog and light over the theme of every
// level built later; the look drawn at random at start gives way to a level's own settings.
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "game/showcase/creative_controller.h"

class CreativeLookSwitch : public engine::Component {
public:
    static constexpr const char* kPanelCategory = "Showcase";

    static void Describe(engine::Describer<CreativeLookSwitch>& d) {
        d.Field("_creativeController", &CreativeLookSwitch::_creativeController)
            .Field("_key", &CreativeLookSwitch::_key);
    }

    // Steps to the next look when `keyName` is this switch's key; other keys are ignored.
    void OnKeyPressed(const std::string& keyName);
    // Applies look `look`, wrapped into the registered looks (-1 is the last); the panel's number entry.
    void SetLook(int look);
    int Look() const;                              // the look applied last, or -1 without a controller
    bool IsLookHeld() const { return _lookHeld; }  // a look was chosen here and holds over levels

protected:
    void OnEnabled() override;   // listens to the key and adds the panel entries
    void OnDisabled() override;  // stops listening and removes them
    // Applies --look N when the run was started with it; throws engine::CommandLineError, naming the
    // scene's looks, when N is not one of them.
    void OnStarted() override;
    // While a look is held, puts its sky, fog and light back over whatever a level built this
    // frame set, before the frame is drawn.
    void OnAfterFrame() override;

private:
    void NextLook();

    engine::Ref<CreativeController> _creativeController;
    std::string _key = "C";  // SDL's name of the key, set in the scene
    engine::Event<const std::string&>::Handle _keyHandle = 0;
    bool _lookHeld = false;
};
