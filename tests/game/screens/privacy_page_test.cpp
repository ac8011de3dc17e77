// The privacy page of the settings pop-up: the policy shipped with the game, shown in the
// game whether or not its online copy opens, and the page saying so when it does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/device/device.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/screens/settings_pop_up.h"
#include "game/screens/settings_test_world.h"

namespace {

class PrivacyPageTest : public SettingsTestWorld {
protected:
    SettingsPopUp& LoadPopUp(const nlohmann::json& overrides = nlohmann::json::object()) {
        nlohmann::json instance = {{"template", "Templates/UI/SettingsPopUp"}};
        // Overrides are keyed by the object's name inside the template, and the key is left out
        // when there is nothing to change. A test can so replace a single serialized field and
        // keep the rest as shipped.
        if (!overrides.empty()) instance["overrides"] = {{"SettingsPopUp", overrides}};
        popUp = Load({{"objects", {instance}}}).front()->Get<SettingsPopUp>();
        popUp->Open();
        return *popUp;
    }
    // An opener that records its argument and succeeds, as a browser started would.
    void UseRecordingOpener() {
        const std::filesystem::path opener = Scratch() / "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
        // The script needs its execute bit before it can be started; a plain written file has
        // none.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        engine::Device::SetUrlOpenerForTesting(opener.string());
    }
    void Press(const char* button) { Child(popUp->Object(), button).Get<engine::Button>()->Click(); }
    std::string PageText() {
        return Child(popUp->Object(), "PrivacyPage").FindChild("Text")->Get<engine::Label>()->Text();
    }

    SettingsPopUp* popUp = nullptr;
};

TEST_F(PrivacyPageTest, ThePrivacyButtonShowsTheShippedPolicyAndBackReturnsToTheSwitches) {
    UseRecordingOpener();
    LoadPopUp();
    ASSERT_FALSE(popUp->IsShowingPrivacyPage());
    Press("PrivacyPolicyButton");
    engine::Device::WaitForUrlOpeners();
    ASSERT_TRUE(popUp->IsShowingPrivacyPage());
    const std::string text = PageText();
    for (const char* says : {"What is stored", "prefs.json", "Nothing is sent anywhere"}) {
        EXPECT_NE(text.find(says), std::string::npos) << says;
    }
    EXPECT_NE(popUp->PrivacyStatus().find("opened"), std::string::npos) << popUp->PrivacyStatus();
    Child(popUp->Object(), "PrivacyPage").FindChild("BackButton")->Get<engine::Button>()->Click();
    EXPECT_FALSE(popUp->IsShowingPrivacyPage());
    Press("PrivacyPolicyButton");
    engine::Device::WaitForUrlOpeners();
    // Closes with the privacy page still showing, so the reopened pop-up has a page to reset.
    popUp->Close();
    popUp->Open();
    EXPECT_FALSE(popUp->IsShowingPrivacyPage()) << "the pop-up opens on its switches";
}

// A link the device refuses or cannot start still shows the policy, and the page says why
// nothing else happened.
TEST_F(PrivacyPageTest, ALinkThatCannotOpenIsNamedOnThePage) {
    struct Case {
        const char* link;
        const char* opener;
    };
    // The two cases fail at different points. The file link comes with an opener that would
    // succeed, so the link itself must be refused; the https link is acceptable, but its opener
    // does not exist.
    const Case cases[] = {{"file:///etc/passwd", "/bin/true"},
                          {"https://snowroll.example/privacy", "/nonexistent/browser"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        engine::Device::SetUrlOpenerForTesting(c.opener);
        // Keeps the expected complaints out of the test output; the captured text is dropped,
        // since only the page is judged here.
        testing::internal::CaptureStderr();
        // Each case loads a new pop-up, and popUp then points to the newest one.
        LoadPopUp({{"_privacyPolicyLink", c.link}});
        Press("PrivacyPolicyButton");
        engine::Device::WaitForUrlOpeners();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(popUp->IsShowingPrivacyPage());
        EXPECT_NE(PageText().find("What is stored"), std::string::npos);
        const std::string status = popUp->PrivacyStatus();
        EXPECT_NE(status.find("could not open"), std::string::npos) << status;
        // The status has to quote the link, so the player can see which address failed.
        EXPECT_NE(status.find(c.link), std::string::npos) << status;
    }
}

TEST_F(PrivacyPageTest, AMissingPolicyFileIsReportedByFieldAndSaidOnThePage) {
    // The link succeeds here, which leaves the missing policy file as the only failure.
    UseRecordingOpener();
    // The capture covers both loading and pressing, so the test does not depend on which of them
    // reads the file.
    testing::internal::CaptureStderr();
    LoadPopUp({{"_privacyPolicyFile", "Privacy/Missing.txt"}});
    Press("PrivacyPolicyButton");
    engine::Device::WaitForUrlOpeners();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("SettingsPopUp._privacyPolicyFile"), std::string::npos) << err;
    // The page puts the file's name and the reason where the policy text would stand, instead of
    // staying empty.
    EXPECT_NE(PageText().find("Privacy/Missing.txt"), std::string::npos) << PageText();
    EXPECT_NE(PageText().find("could not be read"), std::string::npos);
}

}  // namespace
