#pragma once
// The autoplay bot's shopping on the start screen, done through the real input path
// (presses and releases at the buttons' window positions): opens a random skin in the
// shop when one is affordable, letting the highlight run before closing the shop, then
// buys the cheapest affordable upgrade while keeping savings for the next skin; after a
// win it collects the reward, so the run goes on to the next level. The win panel and its
// collect buttons are looked up once and kept as handles: checking them costs nothing per frame.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class SkinPopUp;
class UpgradeBase;
class WinPanel;

class AutoplayShopper {
public:
    void StartLevel();  // a new level's start screen: shop once more
    // Runs one frame of shopping; true while it still has something to do on this start screen.
    bool Shop(engine::World& world);
    // Taps the win panel's collect button once it can be used, once per level.
    void CollectWinReward(engine::World& world);

    // The upgrade to buy among the pop-up's: the cheapest affordable one that leaves at least
    // `reserve` currency, or nullptr.
    static UpgradeBase* CheapestAffordable(engine::World& world, int reserve);

private:
    enum class Step { Decide, WaitShopOpen, WaitAnimation, WaitShopClosed, Done };

    bool Decide(engine::World& world);
    static void Tap(const engine::SceneObject& target);  // press and release at its centre
    static int SkinPrice();
    // The kept win panel; looked up again once it is gone (a rebuilt scene), now and then.
    WinPanel* FindWinPanel(engine::World& world);

    Step m_step = Step::Done;
    int m_waitFrames = 0;
    bool m_skinTried = false;
    bool m_upgradeBought = false;
    bool m_rewardCollected = false;
    engine::Ref<SkinPopUp> m_shop;
    engine::Ref<WinPanel> m_winPanel;
    std::vector<engine::Ref<engine::SceneObject>> m_collectButtons;
    int m_framesToPanelSearch = 0;
};
