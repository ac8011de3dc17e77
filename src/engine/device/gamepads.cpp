/*
 * Keeps the connected game controllers open and turns their SDL events into samples pushed to
 * Keys. Open and the "added" events both lead to OpenPad, which records each pad under its
 * instance id; later events find their pad by that id. Each pad remembers its held buttons and
 * stick position, so that unplugging it can release them. Close must run before SDL shuts down for
 * the controllers to be closed properly.
 */
#include "engine/device/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/device/keys.h"

namespace engine {

namespace {

constexpr float kMaxRumbleSeconds = 10.0f;
constexpr float kRumbleStrength = 0.8f;

// Does nothing once the controller subsystem has stopped, as a pad record can be destroyed later
// than SDL, for instance at program exit.
void CloseController(SDL_GameController* controller) {
    if (controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(controller);
}

std::string ButtonName(Uint8 button) {
    const char* sdl = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    return sdl ? Keys::PadButtonName(sdl) : std::string();
}

}  // namespace

Gamepads& Gamepads::Instance() {
    static Gamepads pads;
    return pads;
}

void Gamepads::Open() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // no pads on this machine
        m_ownsSubsystem = true;
    }
    // Pads already plugged in arrive as "added" events too; opening them twice is avoided there.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
}

void Gamepads::Close() {
    // Cleared before the subsystem quits, because CloseController skips the close afterwards.
    m_pads.clear();
    if (m_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_ownsSubsystem = false;
}

// Takes a device index, which shifts as devices come and go, and stores the instance id, which
// stays the same while the pad is connected. "Added" events carry the index, the other controller
// events the id.
void Gamepads::OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || FindPad(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    Pad pad;
    pad.instanceId = id;
    const char* name = SDL_GameControllerName(controller);
    pad.name = name ? name : "gamepad";
    pad.controller.reset(controller, CloseController);
    m_lastName = pad.name;
    m_pads.push_back(std::move(pad));
}

Gamepads::Pad* Gamepads::FindPad(int instanceId) {
    for (Pad& pad : m_pads) {
        if (pad.instanceId == instanceId) return &pad;
    }
    return nullptr;
}

// Travel within kStickRest gives 0, and the rest is stretched to run from 0 to 1, so there is no
// jump at the edge. Were kStickRest 0.2, a travel of 0.6 would give 0.5. The clamp is for raw
// -32768, which divides to slightly below -1.
float Gamepads::StickValue(int raw) {
    const float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float travel = std::abs(value);
    if (travel <= kStickRest) return 0.0f;
    return std::copysign((travel - kStickRest) / (1.0f - kStickRest), value);
}

Gamepads::Change Gamepads::HandleEvent(const SDL_Event& event, Keys& keys) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            const std::size_t before = m_pads.size();
            OpenPad(event.cdevice.which);
            return m_pads.size() > before ? Change::Connected : Change::None;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            Pad* pad = FindPad(event.cdevice.which);
            if (!pad) return Change::None;
            // A pad pulled out mid-press must not leave its buttons or stick held.
            for (const std::string& button : pad->held) keys.Push({KeySample::Kind::Up, button, {}});
            if (pad->stickX != 0.0f || pad->stickY != 0.0f)
                keys.Push({KeySample::Kind::Stick, {}, {0.0f, 0.0f}});
            // Copied before the erase, which invalidates the pad pointer.
            m_lastName = pad->name;
            std::erase_if(m_pads, [&](const Pad& p) { return p.instanceId == event.cdevice.which; });
            return Change::Disconnected;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = FindPad(event.cbutton.which);
            const std::string name = ButtonName(event.cbutton.button);
            if (!pad || name.empty()) return Change::None;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            // Removing the name first keeps it in the list at most once, so a repeated down cannot
            // cause two releases on unplugging.
            std::erase(pad->held, name);
            if (down) pad->held.push_back(name);
            keys.Push({down ? KeySample::Kind::Down : KeySample::Kind::Up, name, {}});
            return Change::Input;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = FindPad(event.caxis.which);
            if (!pad) return Change::None;
            const float value = StickValue(event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // Jitter inside the rest zone maps to the 0 already stored, so it pushes no
                // sample.
                if (value == pad->stickX) return Change::None;
                pad->stickX = value;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                if (value == pad->stickY) return Change::None;
                pad->stickY = value;
            } else {
                return Change::None;
            }
            // An SDL event carries one axis, but a sample needs both, so the other comes from the
            // pad's stored value.
            keys.Push({KeySample::Kind::Stick, {}, {pad->stickX, pad->stickY}});
            return Change::Input;
        }
        default:
            return Change::None;
    }
}

bool Gamepads::Rumble(float seconds) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0.0f)) return false;
    // Rounded up, so a tiny positive time still lasts 1 ms; 0.25 s gives 250, and anything above
    // 10 s gives 10000.
    const auto ms = static_cast<Uint32>(std::ceil(std::min(seconds, kMaxRumbleSeconds) * 1000.0f));
    const auto strength = static_cast<Uint16>(kRumbleStrength * 0xFFFF);
    bool played = false;
    for (const Pad& pad : m_pads) {
        if (SDL_GameControllerRumble(pad.controller.get(), strength, strength, ms) == 0) played = true;
    }
    return played;
}

}  // namespace engine
