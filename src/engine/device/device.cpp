#include "engine/device/device.h"

#include <SDL.h>

#include "engine/device/gamepads.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// clang-format off: the JavaScript bodies must keep their tokens as written
// In a browser the page knows whether it is online, and on phones which kind of link it has.
// 0: offline, 1: cellular, 2: anything else.
EM_JS(int, BrowserReachability, (), {
    if (typeof navigator == 'undefined' || !navigator.onLine) return 0;
    const connection = navigator.connection;
    return connection && connection.type == 'cellular' ? 1 : 2;
});

// The address is handed over as a string and opened as a new browsing context, never evaluated.
EM_JS(int, BrowserOpen, (const char* url), {
    if (typeof window == 'undefined') return 0;
    // With noopener the call returns null even when the tab opened; only a throw is a failure.
    try {
        window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
        return 1;
    } catch (error) {
        console.error('device: could not open a tab: ' + error);
        return 0;
    }
});
// clang-format on
#endif

struct HapticCloser {
    void operator()(SDL_Haptic* haptic) const {
        if (SDL_WasInit(SDL_INIT_HAPTIC)) SDL_HapticClose(haptic);
    }
};

struct DeviceState {
    bool forcedOffline = false;
    bool hapticsEnabled = true;
    bool multiTouchEnabled = true;
    std::string urlOpener = "xdg-open";
    std::vector<pid_t> openers;  // started browser programs not yet reaped
    bool hapticSearched = false;
    bool ownsHapticSubsystem = false;
    std::unique_ptr<SDL_Haptic, HapticCloser> haptic;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

bool IsCellularName(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ccmni"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Control characters from an outside address must not reach the terminal as they are.
std::string Printable(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
}

void ReapFinishedOpeners() {
#ifndef __EMSCRIPTEN__
    auto& openers = State().openers;
    std::erase_if(openers, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
#endif
}

SDL_Haptic* FindRumble() {
    DeviceState& state = State();
    if (state.hapticSearched) return state.haptic.get();
    state.hapticSearched = true;
    if (!SDL_WasInit(SDL_INIT_HAPTIC)) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
        state.ownsHapticSubsystem = true;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        std::unique_ptr<SDL_Haptic, HapticCloser> haptic(SDL_HapticOpen(i));
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic.get()) == SDL_TRUE && SDL_HapticRumbleInit(haptic.get()) == 0) {
            state.haptic = std::move(haptic);
            break;
        }
    }
    return state.haptic.get();
}

}  // namespace

NetworkReachability Device::Reachability() {
    if (State().forcedOffline) return NetworkReachability::NotReachable;
#ifdef __EMSCRIPTEN__
    return static_cast<NetworkReachability>(BrowserReachability());
#else
    return Classify(Interfaces());
#endif
}

NetworkReachability Device::Classify(const std::vector<NetworkInterface>& interfaces) {
    bool cellular = false;
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress) continue;
        if (!IsCellularName(i.name)) return NetworkReachability::ViaLocalAreaNetwork;
        cellular = true;
    }
    return cellular ? NetworkReachability::ViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterface> Device::Interfaces() {
#ifdef __EMSCRIPTEN__
    return {};  // a page cannot list the machine's interfaces; Reachability asks the browser
#else
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);
    // getifaddrs lists an interface once per address; gather them by name in first-seen order.
    std::vector<NetworkInterface> interfaces;
    std::map<std::string, std::size_t> index;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        const std::string name = a->ifa_name ? a->ifa_name : "";
        auto [it, added] = index.try_emplace(name, interfaces.size());
        if (added) interfaces.push_back({name});
        NetworkInterface& i = interfaces[it->second];
        i.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        i.loopback = a->ifa_flags & IFF_LOOPBACK;
        const int family = a->ifa_addr ? a->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_INET || family == AF_INET6) i.hasAddress = true;
    }
    return interfaces;
#endif
}

void Device::SetForcedOffline(bool offline) {
    State().forcedOffline = offline;
}
bool Device::IsForcedOffline() {
    return State().forcedOffline;
}

bool Device::IsOpenableUrl(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return false;
    const std::size_t hostStart = colon + 3;
    return hostStart < url.size() && url[hostStart] != '/' && url[hostStart] != '?' && url[hostStart] != '#';
}

bool Device::OpenUrl(const std::string& url) {
    ReapFinishedOpeners();
    if (!IsOpenableUrl(url)) {
        std::cerr << "device: refused to open \"" << Printable(url)
                  << "\": only http:// and https:// addresses are opened\n";
        return false;
    }
#ifdef __EMSCRIPTEN__
    return BrowserOpen(url.c_str()) != 0;
#else
    DeviceState& state = State();
    // The address travels as one argument of its own: no shell ever sees it.
    std::string program = state.urlOpener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        std::cerr << "device: could not start " << program << " to open \"" << Printable(url)
                  << "\": " << std::strerror(error) << "\n";
        return false;
    }
    state.openers.push_back(pid);
    return true;
#endif
}

void Device::SetUrlOpenerForTesting(std::string program) {
    State().urlOpener = std::move(program);
}

int Device::WaitForUrlOpeners() {
    auto& openers = State().openers;
    const int count = static_cast<int>(openers.size());
#ifndef __EMSCRIPTEN__
    for (const pid_t pid : openers) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
#endif
    openers.clear();
    return count;
}

bool Device::Vibrate(float seconds) {
    if (!State().hapticsEnabled || !(seconds > 0.0f)) return false;
    // A player holding a gamepad feels it there, whether or not the machine has a rumble of its own.
    const bool padPlayed = Gamepads::Instance().Rumble(seconds);
    SDL_Haptic* haptic = FindRumble();
    if (!haptic) return padPlayed;
    // Capped: a rumble left running by a bad value is worse than a short one.
    const auto ms = static_cast<Uint32>(std::min(std::ceil(seconds * 1000.0f), 10000.0f));
    return SDL_HapticRumblePlay(haptic, 0.8f, ms) == 0 || padPlayed;
}

void Device::SetHapticsEnabled(bool enabled) {
    State().hapticsEnabled = enabled;
    if (!enabled && State().haptic) SDL_HapticRumbleStop(State().haptic.get());
}
bool Device::HapticsEnabled() {
    return State().hapticsEnabled;
}

void Device::Shutdown() {
    DeviceState& state = State();
    state.haptic.reset();
    if (state.ownsHapticSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    state.ownsHapticSubsystem = false;
    state.hapticSearched = false;
}

void Device::SetMultiTouchEnabled(bool enabled) {
    State().multiTouchEnabled = enabled;
}
bool Device::MultiTouchEnabled() {
    return State().multiTouchEnabled;
}

}  // namespace engine
