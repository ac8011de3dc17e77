#pragma once
// The game's entries in the in-game debug panel, for testers: the stored level and
// currency to read and set, a forced win or loss of the current level, and a wipe of
// all stored data. The one instance registers itself with the panel at start-up.
// Every entry reads and writes through GameData; the entries keep no state of their own.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "game/debug/property_changed_source.h"

class DebugOptions : public PropertyChangedSource {
public:
    static constexpr const char* kDeviceCategory = "Device";
    static constexpr const char* kGamePlayCategory = "GamePlay";

    static DebugOptions* Current() { return _current.get(); }  // nullptr until OnStartup has run
    // Once, after the first scene has loaded: makes the options object and adds its five entries to the
    // debug panel. Later calls do nothing.
    static void OnStartup();
    static void ResetForTesting();  // forgets the object and takes its entries off the panel

    engine::Event<const DebugOptions&, const std::string&> PropertyChanged;  // (sender, property name)
    engine::Event<const PropertyChangedSource&, const PropertyChangedEventArgs&>
        InterfacePropertyChangedEventHandler;

    Handle AddPropertyChanged(Handler handler) override;  // forwards to InterfacePropertyChangedEventHandler
    bool RemovePropertyChanged(Handle handle) override;

    // Raises PropertyChanged, then the interface's handler, each only when it has listeners.
    void OnPropertyChanged(const std::string& propertyName);

    // Deletes every key of the preference store, then makes the running game show a fresh start:
    // closes the pop-ups, rereads the unlocked skins, applies the default switches, raises
    // GameData::CurrencyChanged and rebuilds the current level (level 1) behind the fade.
    void ClearStoredData();
    // End the current level as a win / a loss through the first level root of the scene; nothing without one.
    void CompleteSuccess();
    void CompleteFail();
    int Level() const;                  // GameData.Level: 1 when nothing is stored
    void SetLevel(int value);           // stored as given, no range check
    int CurrencyAmount() const;         // GameData.Currency: 0 when nothing is stored
    void SetCurrencyAmount(int value);  // raises GameData::CurrencyChanged

private:
    void Register();
    static void Complete(bool success);

    static inline std::unique_ptr<DebugOptions> _current;
};
