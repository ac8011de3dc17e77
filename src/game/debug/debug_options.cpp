#include "game/debug/debug_options.h"

#include "engine/core/world.h"
#include "engine/debugpanel/debug_panel.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_base.h"
#include "game/screens/settings_switches.h"

void DebugOptions::OnStartup() {
    if (_current) return;
    _current = std::make_unique<DebugOptions>();
    _current->Register();
}

void DebugOptions::ResetForTesting() {
    engine::DebugPanel& panel = engine::DebugPanel::Instance();
    for (const char* name : {"CompleteSuccess", "CompleteFail", "Level", "CurrencyAmount"})
        panel.Remove(kGamePlayCategory, name);
    panel.Remove(kDeviceCategory, "ClearStoredData");
    _current.reset();
}

// Entries in declaration order; labels come from the member names.
void DebugOptions::Register() {
    engine::DebugPanel& panel = engine::DebugPanel::Instance();
    panel.AddAction(kDeviceCategory, "ClearStoredData", [this] { ClearStoredData(); });
    panel.AddAction(kGamePlayCategory, "CompleteSuccess", [this] { CompleteSuccess(); });
    panel.AddAction(kGamePlayCategory, "CompleteFail", [this] { CompleteFail(); });
    panel.AddInt(
        kGamePlayCategory, "Level", [this] { return Level(); }, [this](int value) { SetLevel(value); });
    panel.AddInt(
        kGamePlayCategory, "CurrencyAmount", [this] { return CurrencyAmount(); },
        [this](int value) { SetCurrencyAmount(value); });
}

DebugOptions::Handle DebugOptions::AddPropertyChanged(Handler handler) {
    return InterfacePropertyChangedEventHandler.Add(std::move(handler));
}

bool DebugOptions::RemovePropertyChanged(Handle handle) {
    return InterfacePropertyChangedEventHandler.Remove(handle);
}

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
    if (PropertyChanged.HasListeners()) PropertyChanged.Raise(*this, propertyName);
    if (InterfacePropertyChangedEventHandler.HasListeners())
        InterfacePropertyChangedEventHandler.Raise(*this, PropertyChangedEventArgs{propertyName});
}

void DebugOptions::ClearStoredData() {
    // Pop-ups close first, so a purchase they are still showing ends before the wipe, not after it.
    if (CanvasController* canvas = CanvasController::Instance()) canvas->CloseAllPopUps();
    engine::Prefs::EraseAll();
    // Saved at once, like every other change of the stored data: a kill must not bring the old progress back.
    engine::Prefs::Flush();
    // The unlocked skins are the one value GameData holds in memory: read them again from the empty store.
    if (GameData* data = GameData::Instance()) data->Initialize();
    SettingsSwitches::Apply();
    GameData::CurrencyChanged.Raise();
    // The level in play, its ball's upgrades and the start panel's number came from the old data.
    if (GameController* game = GameController::Instance()) game->CreateCurrentLevel();
}

void DebugOptions::CompleteSuccess() {
    Complete(true);
}

void DebugOptions::CompleteFail() {
    Complete(false);
}

void DebugOptions::Complete(bool success) {
    engine::World* world = engine::World::Current();
    if (!world) return;
    // A level being replaced this frame is already gone for the game.
    for (LevelBase* level : world->FindAll<LevelBase>()) {
        if (level->Object().IsDestroyPending()) continue;
        level->CompleteLevel(success, 0.0f);
        return;
    }
}

int DebugOptions::Level() const {
    return GameData::Level();
}

void DebugOptions::SetLevel(int value) {
    GameData::SetLevel(value);
}

int DebugOptions::CurrencyAmount() const {
    return GameData::Currency();
}

void DebugOptions::SetCurrencyAmount(int value) {
    GameData::SetCurrency(value);
}
