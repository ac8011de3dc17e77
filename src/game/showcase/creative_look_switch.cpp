/*
 * Routes the key, the panel entries and the command line into ChangeCreativeData on the
 * controller, and each of them then sets _lookHeld. From that point OnAfterFrame calls
 * HoldAtmosphere every frame, and nothing here clears the flag again. The key listener and panel
 * entries last from OnEnabled to OnDisabled.
 */
#include "game/showcase/creative_look_switch.h"

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/command_line_error.h"
#include "engine/debugpanel/debug_panel.h"

void CreativeLookSwitch::OnEnabled() {
    // The lambdas given to the event and the panel capture `this`, so OnDisabled has to take each
    // of them out again; the handle is what identifies the key listener.
    _keyHandle = engine::Application::KeyPressed.Add([this](const std::string& key) { OnKeyPressed(key); });
    engine::DebugPanel& panel = engine::DebugPanel::Instance();
    panel.AddAction(kPanelCategory, "NextLook", [this] { NextLook(); });
    panel.AddInt(
        kPanelCategory, "Look", [this] { return Look(); }, [this](int look) { SetLook(look); });
}

void CreativeLookSwitch::OnDisabled() {
    engine::Application::KeyPressed.Remove(_keyHandle);
    _keyHandle = 0;
    engine::DebugPanel& panel = engine::DebugPanel::Instance();
    panel.Remove(kPanelCategory, "NextLook");
    panel.Remove(kPanelCategory, "Look");
}

void CreativeLookSwitch::OnStarted() {
    const auto& look = engine::Application::Options().look;
    if (!look) return;
    const CreativeController* controller = _creativeController.Get();
    if (controller && controller->HasLook(*look)) {
        _creativeController->ChangeCreativeData(static_cast<CreativeType>(*look));
        _lookHeld = true;
        return;
    }
    // A look the scene does not have is a mistake on the command line, not a reason to show another.
    std::string valid;
    // Without a controller the list is empty and the message says the scene has no looks; looks 0,
    // 1 and 2 are listed as "0, 1, 2".
    for (int registered : controller ? controller->RegisteredLooks() : std::vector<int>{})
        valid += (valid.empty() ? "" : ", ") + std::to_string(registered);
    throw engine::CommandLineError(
        "--look " + std::to_string(*look) + ": " +
        (valid.empty() ? std::string("this scene has no looks") : "this scene has looks " + valid));
}

void CreativeLookSwitch::OnKeyPressed(const std::string& keyName) {
    if (keyName == _key) NextLook();
}

void CreativeLookSwitch::OnAfterFrame() {
    if (_lookHeld && _creativeController) _creativeController->HoldAtmosphere();
}

void CreativeLookSwitch::NextLook() {
    if (!_creativeController) return;
    _creativeController->ChangeCreativeData();
    _lookHeld = true;
}

void CreativeLookSwitch::SetLook(int look) {
    if (!_creativeController) return;
    const int count = static_cast<int>(_creativeController->LookCount());
    // The remainder below would divide by zero with no looks registered.
    if (count == 0) return;
    // In C++ the remainder keeps the sign of `look`, hence the added count: with 4 looks, -1 gives
    // -1, then 3, and 5 gives 1, then 5, then 1.
    const int wrapped = ((look % count) + count) % count;
    _creativeController->ChangeCreativeData(static_cast<CreativeType>(wrapped));
    _lookHeld = true;
}

int CreativeLookSwitch::Look() const {
    return _creativeController ? _creativeController->CurrentIndex() : -1;
}
