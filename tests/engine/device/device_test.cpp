/*
 * Checks Device's static functions: how a list of network interfaces becomes a reachability, which
 * addresses reach the URL opener and in what form, and the haptics and multi-touch switches. The
 * URL tests replace the opener with a shell script that writes what it was given into files. That
 * script is a separate process, so WaitForUrlOpeners has to run before the files are read. The
 * switches belong to Device and outlive a test, so the tests that turn one off turn it back.
 */
#include "engine/device/device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using engine::Device;
using engine::NetworkInterface;
using engine::NetworkReachability;

namespace {

TEST(DeviceReachability, ClassifiesInterfaces) {
    struct Case {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        NetworkReachability expected;
    };
    // Going by the constants below, the three flags are up, loopback and has an address; ethDown
    // and ethNoAddress each clear one of them.
    const NetworkInterface lo{"lo", true, true, true};
    const NetworkInterface eth{"eth0", true, false, true};
    const NetworkInterface ethDown{"eth0", false, false, true};
    const NetworkInterface ethNoAddress{"eth0", true, false, false};
    // The modems carry the same flags as eth0, so the name alone tells a carrier link from a local
    // network.
    const NetworkInterface wwan{"wwan0", true, false, true};
    const NetworkInterface rmnet{"rmnet_data0", true, false, true};
    // An interface counts when it is up, has an address and is not loopback. With both kinds
    // present the local network wins, as the last case shows.
    const Case cases[] = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {lo}, NetworkReachability::NotReachable},
        {"ethernet up", {lo, eth}, NetworkReachability::ViaLocalAreaNetwork},
        {"ethernet down", {lo, ethDown}, NetworkReachability::NotReachable},
        {"ethernet without address", {lo, ethNoAddress}, NetworkReachability::NotReachable},
        {"modem only", {lo, wwan}, NetworkReachability::ViaCarrierDataNetwork},
        {"phone modem", {rmnet}, NetworkReachability::ViaCarrierDataNetwork},
        {"modem and wifi", {wwan, {"wlan0", true, false, true}}, NetworkReachability::ViaLocalAreaNetwork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Device::Classify(c.interfaces), c.expected);
    }
}

TEST(DeviceReachability, LoopbackOfThisMachineIsSeenAsLoopback) {
    const auto interfaces = Device::Interfaces();
    const auto lo =
        std::find_if(interfaces.begin(), interfaces.end(), [](const auto& i) { return i.name == "lo"; });
    // Stops the test here if there is no interface named lo, as the next line would dereference
    // the end iterator.
    ASSERT_NE(lo, interfaces.end());
    EXPECT_TRUE(lo->loopback);
}

TEST(DeviceReachability, ForcedOfflineWinsOverTheInterfaces) {
    Device::SetForcedOffline(true);
    EXPECT_TRUE(Device::IsForcedOffline());
    EXPECT_EQ(Device::Reachability(), NetworkReachability::NotReachable);
    Device::SetForcedOffline(false);
    // The real network of the machine is unknown, so the result is compared with classifying the
    // live interfaces and not with a fixed value.
    EXPECT_EQ(Device::Reachability(), Device::Classify(Device::Interfaces()));
}

// Records the arguments it receives into files next to $URL_RECORD.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "open_url_XXXXXX").string();
        // mkdtemp replaces the X characters inside this buffer, so the string names the real
        // directory only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_record = m_dir / "record";
        const fs::path script = m_dir / "recorder.sh";
        // The temporary stream closes at the end of the statement, so the script is complete and
        // no longer open for writing when it is run. printf with %s adds no newline, which lets
        // the tests compare the recorded text exactly.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s' \"$#\" > \"$URL_RECORD.count\"\n"
                                 "printf '%s' \"$1\" > \"$URL_RECORD.arg\"\n";
        ::chmod(script.c_str(), 0755);
        // The opener inherits this environment, so the variable has to be set before a test calls
        // OpenUrl.
        setenv("URL_RECORD", m_record.c_str(), 1);
        Device::SetUrlOpenerForTesting(script.string());
    }
    void TearDown() override {
        // Waits first, since a script still running could write into the directory while it is
        // being removed.
        Device::WaitForUrlOpeners();
        Device::SetUrlOpenerForTesting("xdg-open");
        unsetenv("URL_RECORD");
        fs::remove_all(m_dir);
    }
    // A file that does not exist reads as an empty string, the same as an empty file.
    std::string Recorded(const char* suffix) const {
        std::ifstream in(m_record.string() + suffix, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path m_dir;
    fs::path m_record;
};

// An address goes to the opener as a single argument with no shell in between: spaces, quotes and
// command syntax come out as they went in, and an upper-case scheme keeps its case.
TEST_F(OpenUrlTest, WebAddressesArriveAsOneUnchangedArgument) {
    const char* urls[] = {
        "https://example.com/privacy",
        "HTTP://Example.com",
        "https://example.com/a b?q=\"quoted\"&s='single'",
        "http://example.com/$(touch pwned);`id`|cat>x",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        // Removes the previous round's argument, so a match below has to come from this address.
        fs::remove(m_record.string() + ".arg");
        ASSERT_TRUE(Device::OpenUrl(url));
        EXPECT_EQ(Device::WaitForUrlOpeners(), 1);
        EXPECT_EQ(Recorded(".count"), "1");
        EXPECT_EQ(Recorded(".arg"), url);
    }
    // The relative path looks in the working directory, where a shell acting on the last address
    // would have created the file.
    EXPECT_FALSE(fs::exists("pwned"));
}

// Covers other schemes, web addresses without a host, and a space or dash before the scheme; httpx
// shows that starting with http is not enough. Each refusal is written to stderr and leaves no
// opener to wait for.
TEST_F(OpenUrlTest, OtherKindsOfAddressAreRefusedWithAMessage) {
    const char* urls[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript://comment%0Aalert(1)",
        "ftp://example.com",
        "mailto:someone@example.com",
        "",
        "http:",
        "https://",
        "http:///path",
        " https://example.com",
        "-https://example.com",
        "httpx://example.com",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Device::OpenUrl(url));
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("refused"), std::string::npos) << message;
        EXPECT_EQ(Device::WaitForUrlOpeners(), 0);
    }
    EXPECT_FALSE(fs::exists(m_record.string() + ".count"));
}

// A program that cannot be started is known before OpenUrl returns, so the caller gets false and
// not a failure that shows up later.
TEST_F(OpenUrlTest, AMissingBrowserProgramIsReported) {
    Device::SetUrlOpenerForTesting((m_dir / "no-such-program").string());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Device::OpenUrl("https://example.com"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not start"), std::string::npos);
}

TEST(DeviceHaptics, NoRumbleWithoutADeviceOrWhenDisabled) {
    ASSERT_EQ(SDL_Init(0), 0);
    Device::SetHapticsEnabled(false);
    EXPECT_FALSE(Device::HapticsEnabled());
    EXPECT_FALSE(Device::Vibrate(0.2f));
    Device::SetHapticsEnabled(true);
    // A strength of zero or below gives false even with haptics switched on.
    EXPECT_FALSE(Device::Vibrate(0.0f));
    EXPECT_FALSE(Device::Vibrate(-1.0f));
    // The test machine has no rumble device: the call must do nothing and say so.
    EXPECT_FALSE(Device::Vibrate(0.2f));
    // Device is shut down while SDL is still running.
    Device::Shutdown();
    SDL_Quit();
}

// The first check reads the default, so it depends on no earlier test in the process having left
// the switch off.
TEST(DeviceMultiTouch, SwitchIsOnUntilTurnedOff) {
    EXPECT_TRUE(Device::MultiTouchEnabled());
    Device::SetMultiTouchEnabled(false);
    EXPECT_FALSE(Device::MultiTouchEnabled());
    Device::SetMultiTouchEnabled(true);
    EXPECT_TRUE(Device::MultiTouchEnabled());
}

}  // namespace
