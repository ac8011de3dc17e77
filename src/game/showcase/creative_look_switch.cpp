#include "game/showcase/creative_look_switch.h"

#include <iostream>

#include "engine/app/application.h"
#include "engine/debugpanel/debug_panel.h"

void CreativeLookSwitch::OnEnabled() {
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
    if (!look || !_creativeController) return;
    const int count = static_cast<int>(_creativeController->LookCount());
    if (*look >= count) {
        std::cerr << "snowroll: --look " << *look << ": the scene has looks 0 to " << count - 1
                  << "; keeping look " << _creativeController->CurrentIndex() << "\n";
        return;
    }
    _creativeController->ChangeCreativeData(static_cast<CreativeType>(*look));
}

void CreativeLookSwitch::OnKeyPressed(const std::string& keyName) {
    if (keyName == _key) NextLook();
}

void CreativeLookSwitch::NextLook() {
    if (_creativeController) _creativeController->ChangeCreativeData();
}

void CreativeLookSwitch::SetLook(int look) {
    if (!_creativeController) return;
    const int count = static_cast<int>(_creativeController->LookCount());
    if (count == 0) return;
    const int wrapped = ((look % count) + count) % count;
    _creativeController->ChangeCreativeData(static_cast<CreativeType>(wrapped));
}

int CreativeLookSwitch::Look() const {
    return _creativeController ? _creativeController->CurrentIndex() : -1;
}
