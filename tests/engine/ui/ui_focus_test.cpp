// The keyboard's focus moves among the buttons a tap could reach: in reading order with Tab,
// to the nearest one with the arrows, never to one hidden behind a pop-up or not usable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"
#include "ui_test_scene.h"

namespace engine {
namespace {

using test::RectSpec;
using test::UiScene;

class UiFocusTest : public ::testing::Test {
protected:
    // Four buttons in two rows: A B over C D, in a canvas of window pixels.
    void SetUp() override {
        a = &AddButton("A", {-100, 100});
        b = &AddButton("B", {100, 100});
        c = &AddButton("C", {-100, -100});
        d = &AddButton("D", {100, -100});
        Ui::Layout(ui.world);
    }
    Button& AddButton(const std::string& name, glm::vec2 position, SceneObject* parent = nullptr) {
        SceneObject& object =
            ui.Rect(name, RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {120, 80}}, parent);
        object.Add<Image>();
        return object.Add<Button>();
    }
    std::string Step(FocusStep step) {
        Button* focused = UiGroup::MoveFocus(ui.world, step);
        return focused ? focused->Object().Name() : "none";
    }
    std::vector<std::string> Names(const std::vector<Button*>& buttons) {
        std::vector<std::string> names;
        for (Button* button : buttons) names.push_back(button->Object().Name());
        return names;
    }

    UiScene ui;
    Button* a = nullptr;
    Button* b = nullptr;
    Button* c = nullptr;
    Button* d = nullptr;
};

TEST_F(UiFocusTest, TabGoesInReadingOrderAndWrapsAround) {
    EXPECT_EQ(Names(UiGroup::FocusableButtons(ui.world)), (std::vector<std::string>{"A", "B", "C", "D"}));
    const std::vector<std::string> walk = {Step(FocusStep::Next), Step(FocusStep::Next),
                                           Step(FocusStep::Next), Step(FocusStep::Next),
                                           Step(FocusStep::Next), Step(FocusStep::Previous)};
    EXPECT_EQ(walk, (std::vector<std::string>{"A", "B", "C", "D", "A", "D"}));
    EXPECT_TRUE(d->HasFocus());
    EXPECT_FALSE(a->HasFocus()) << "one button holds the focus at a time";
}

TEST_F(UiFocusTest, ArrowsGoToTheNearestButtonThatWayAndStayAtTheEdge) {
    struct Case {
        FocusStep step;
        const char* expected;
    };
    const Case walk[] = {
        {FocusStep::Right, "A"},  // nothing focused yet: the first button
        {FocusStep::Right, "B"}, {FocusStep::Down, "D"},
        {FocusStep::Left, "C"},  {FocusStep::Left, "C"},  // nothing further left
        {FocusStep::Up, "A"},
    };
    for (const Case& c : walk) EXPECT_EQ(Step(c.step), c.expected);
}

TEST_F(UiFocusTest, OnlyButtonsATapCouldReachTakeTheFocus) {
    b->SetInteractable(false);
    c->Object().Add<UiGroup>().SetAlpha(0.0f);
    EXPECT_EQ(Names(UiGroup::FocusableButtons(ui.world)), (std::vector<std::string>{"A", "D"}));

    UiGroup::MoveFocus(ui.world, FocusStep::Next);
    ASSERT_TRUE(a->HasFocus());
    // A pop-up over the whole screen: only its own button can be reached now.
    SceneObject& popUp = ui.Rect("PopUp", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    popUp.Add<Image>();
    Button& close = AddButton("Close", {0, -300}, &popUp);
    Ui::Layout(ui.world);
    EXPECT_EQ(UiGroup::FocusedButton(ui.world), nullptr) << "the focus behind the pop-up is dropped";
    EXPECT_FALSE(a->HasFocus());
    EXPECT_EQ(Step(FocusStep::Next), "Close");
    EXPECT_TRUE(close.HasFocus());
}

TEST_F(UiFocusTest, AFocusedButtonIsDrawnLargerAndAScreenThatClosesTakesItsFocus) {
    UiGroup::MoveFocus(ui.world, FocusStep::Next);
    for (int i = 0; i < 30; ++i) ui.world.Frame(1.0f / 60.0f);
    EXPECT_GT(a->FeedbackScale(), 1.05f);
    EXPECT_EQ(b->FeedbackScale(), 1.0f);
    a->Object().SetActive(false);
    EXPECT_FALSE(a->HasFocus());
    EXPECT_EQ(UiGroup::FocusedButton(ui.world), nullptr);
}

}  // namespace
}  // namespace engine
