/*
 * Puts a click sound beside every button under a root, and plays it in two steps: the press
 * records whether the button was usable, and the click that follows reads that record.
 */
#include "game/screens/button_click_sound.h"

#include "engine/ui/button.h"
#include "game/screens/game_sounds.h"

int ButtonClickSound::AttachAll(engine::SceneObject& root) {
    int added = 0;
    const std::vector<engine::Button*> buttons = root.FindAllInChildren<engine::Button>(true);
    for (engine::Button* button : buttons) {
        engine::SceneObject& object = button->Object();
        // Skipping buttons already fitted lets AttachAll run again on the same root without
        // doubling the sound.
        if (object.Get<ButtonClickSound>()) continue;
        object.Add<ButtonClickSound>();
        ++added;
    }
    return added;
}

void ButtonClickSound::OnPointerDown(const engine::PointerEventData&) {
    // Judged at the press: by the release the click may already have closed the button's screen.
    const engine::Button* button = Object().Get<engine::Button>();
    m_armed = button && button->IsInteractableInHierarchy();
}

void ButtonClickSound::OnPointerClick(const engine::PointerEventData&) {
    if (!m_armed) return;
    // Disarming means another click needs its own press.
    m_armed = false;
    GameSounds::Play(GameSound::Click);
}
