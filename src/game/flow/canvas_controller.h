#pragma once
// Shows the game's screens: exactly one panel at a time, and any number of pop-ups
// over it. It keeps no state but the panel opened last; whether a pop-up is open is
// its object's active flag.
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "game/flow/content_base.h"
#include "game/flow/panel_type.h"
#include "game/flow/pop_up_type.h"
#include "game/flow/serialized_dictionary.h"
#include "game/flow/singleton.h"

class CanvasController : public Singleton<CanvasController> {
public:
    class Panels : public SerializedDictionary<PanelType, engine::Ref<ContentBase>> {};
    class PopUps : public SerializedDictionary<PopUpType, engine::Ref<ContentBase>> {};

    // Closes the current panel, then opens `panelType` (the same panel closes and reopens).
    void OpenPanel(PanelType panelType);
    void OpenPopUp(PopUpType popUpType);   // runs the pop-up's Open, even when it is open
    void ClosePopUp(PopUpType popUpType);  // runs the pop-up's Close, even when it is closed
    // Closes every pop-up except the no-internet one, which stays as it is.
    void CloseAllPopUps();
    PanelType CurrentPanel() const { return _currentPanel; }  // the panel opened last

    static void Describe(engine::Describer<CanvasController>& d) {
        d.Field("_panels", &CanvasController::_panels).Field("_popUps", &CanvasController::_popUps);
    }

protected:
    void OnAwake() override;

private:
    ContentBase* PanelOf(PanelType type);
    ContentBase* PopUpOf(PopUpType type);

    Panels _panels;
    PopUps _popUps;
    PanelType _currentPanel = PanelType::Game;
};
