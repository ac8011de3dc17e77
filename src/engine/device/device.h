#pragma once
// The phone-like services of the machine the game runs on: whether a network is
// reachable, opening a web address in the browser, haptic rumble, and the multi-touch
// switch the UI pointer router reads.
// Responsible for: reachability from the network interfaces (and the --offline
// override), starting the browser without a shell, and the rumble device's lifetime.
// Main thread only.
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

// One network interface as the reachability check sees it.
struct NetworkInterface {
    std::string name;
    bool up = false;  // administratively up and with a link
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address is assigned
};

class Device {
public:
    // NotReachable when forced offline; otherwise Classify() of the interfaces of this machine.
    static NetworkReachability Reachability();
    // Local network when a non-loopback interface that is up has an address; carrier data when
    // only cellular modems ("wwan", "rmnet", "ccmni") qualify; otherwise not reachable.
    static NetworkReachability Classify(const std::vector<NetworkInterface>& interfaces);
    static std::vector<NetworkInterface> Interfaces();  // from getifaddrs; empty when it fails
    static void SetForcedOffline(bool offline);         // --offline and the debug panel
    static bool IsForcedOffline();

    // True for an http:// or https:// address with a host, the only kind OpenUrl starts.
    static bool IsOpenableUrl(const std::string& url);
    // Starts the browser program with `url` as its one argument (no shell). Refuses any other
    // kind of address with a message on stderr. True when the program was started.
    static bool OpenUrl(const std::string& url);
    // Test seam: the program OpenUrl starts ("xdg-open" by default; a path is used as is).
    static void SetUrlOpenerForTesting(std::string program);
    // Waits until every program OpenUrl started has exited; returns how many there were.
    static int WaitForUrlOpeners();

    // Rumbles the first haptic device that supports it for `seconds`; true when it played.
    // Nothing happens while haptics are disabled or no device offers rumble.
    static bool Vibrate(float seconds);
    static void SetHapticsEnabled(bool enabled);
    static bool HapticsEnabled();
    static void Shutdown();  // releases the haptic device; call before SDL_Quit

    static void SetMultiTouchEnabled(bool enabled);  // false: only the first finger is routed
    static bool MultiTouchEnabled();
};

}  // namespace engine
