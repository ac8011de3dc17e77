#pragma once
// The gamepads plugged into the machine, through SDL's game controller API: buttons and the
// left stick become key samples (see Keys), pads come and go while the game runs, and a
// rumble goes to every pad that can play one.
// Responsible for: SDL's game controller subsystem (started on Open, stopped on Close when it
// was ours), the open pads and their lifetime, and the stick's rest zone.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Keys;

class Gamepads {
public:
    enum class Change { None, Input, Connected, Disconnected };

    // Below this share of the stick's travel a pad at rest reads as centred (worn sticks drift).
    static constexpr float kStickRest = 0.2f;

    static Gamepads& Instance();

    void Open();   // starts the subsystem and opens every pad plugged in; a machine with none is fine
    void Close();  // closes every pad and the subsystem when Open started it
    // Feeds one SDL event: a pad's button or stick becomes a sample in `keys`, a pad plugged in
    // is opened and one pulled out closed (its held buttons are let go). None for other events.
    Change HandleEvent(const SDL_Event& event, Keys& keys);
    int Count() const { return static_cast<int>(m_pads.size()); }
    const std::string& LastChangedName() const { return m_lastName; }  // the pad of the last hot-plug

    // Rumbles every open pad that can for `seconds` (capped at 10 s); true when one played.
    bool Rumble(float seconds);

    // A raw stick axis (-32768..32767) as -1..1 with the rest zone taken out, so the first
    // step past it is small rather than a jump.
    static float StickValue(int raw);

private:
    struct Pad {
        int instanceId = -1;
        std::string name;
        std::shared_ptr<_SDL_GameController> controller;
        float stickX = 0.0f;
        float stickY = 0.0f;
        std::vector<std::string> held;  // button names, to let go of when the pad goes
    };
    void OpenPad(int deviceIndex);
    Pad* FindPad(int instanceId);

    std::vector<Pad> m_pads;
    std::string m_lastName;
    bool m_ownsSubsystem = false;
};

}  // namespace engine
