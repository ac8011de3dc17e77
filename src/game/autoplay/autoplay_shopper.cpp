/*
 * Works the start screen and the win panel by tapping their buttons, a small step per frame.
 * StartLevel arms a state machine that Shop advances: Decide picks a skin or an upgrade, the
 * waiting steps follow the skin shop through opening, animation and closing, and control then
 * returns to Decide until it finds nothing more to buy. Before the first StartLevel, Shop returns
 * false at once. CollectWinReward runs apart from those steps and shares only the per-level reset
 * with them.
 */
#include "game/autoplay/autoplay_shopper.h"

#include <algorithm>
#include <limits>

#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_rect.h"
#include "game/core/economy_controller.h"
#include "game/core/game_data.h"
#include "game/screens/skin_pop_up.h"
#include "game/screens/upgrade_base.h"
#include "game/screens/upgrade_pop_up.h"
#include "game/screens/win_panel.h"

namespace {

constexpr int kSettleFrames = 20;  // lets a screen open or a highlight finish showing before the next tap
constexpr int kPanelSearchEveryFrames = 30;  // while the scene has no win panel at all

// Depth-first, parent before children. An inactive match is passed over, so a later active object
// of the same name can still be found.
engine::SceneObject* FindNamed(engine::SceneObject& root, std::string_view name) {
    if (root.Name() == name && root.IsActiveInHierarchy()) return &root;
    for (engine::SceneObject* child : root.Children()) {
        if (engine::SceneObject* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

engine::SceneObject* FindNamedAnyState(engine::SceneObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (engine::SceneObject* child : root.Children()) {
        if (engine::SceneObject* found = FindNamedAnyState(*child, name)) return found;
    }
    return nullptr;
}

bool CanTap(const engine::Button* button) {
    return button && button->Object().IsActiveInHierarchy() && button->IsInteractableInHierarchy();
}

}  // namespace

void AutoplayShopper::StartLevel() {
    m_step = Step::Decide;
    m_waitFrames = 0;
    m_skinTried = false;
    m_upgradeBought = false;
    m_rewardCollected = false;
}

void AutoplayShopper::CollectWinReward(engine::World& world) {
    if (m_rewardCollected) return;
    WinPanel* panel = FindWinPanel(world);
    if (!panel || !panel->IsOpen()) return;
    for (const engine::Ref<engine::SceneObject>& ref : m_collectButtons) {
        engine::SceneObject* object = ref.Get();
        if (object && CanTap(object->Get<engine::Button>())) {
            // Set before the tap, so later frames in which the button is still usable do not press
            // it again until StartLevel clears the flag.
            m_rewardCollected = true;
            Tap(*object);
            return;
        }
    }
}

WinPanel* AutoplayShopper::FindWinPanel(engine::World& world) {
    WinPanel* kept = m_winPanel.Get();
    const bool buttonsKept =
        std::all_of(m_collectButtons.begin(), m_collectButtons.end(),
                    [](const engine::Ref<engine::SceneObject>& ref) { return bool(ref); });
    if (kept && buttonsKept) return kept;
    // The counter starts at 0, so the first search happens at once and a missing panel is then
    // searched for on every 30th call. A live panel with a dead button handle skips this wait.
    if (!kept && --m_framesToPanelSearch > 0) return nullptr;
    m_framesToPanelSearch = kPanelSearchEveryFrames;
    WinPanel* panel = world.FindFirst<WinPanel>(true);  // a closed panel may be inactive
    m_winPanel = panel;
    m_collectButtons.clear();
    if (!panel) return nullptr;
    // Both are kept whether shown or not: which one the panel shows changes from win to win.
    for (const char* name : {"CollectButton", "PlainCollectButton"}) {
        if (engine::SceneObject* object = FindNamedAnyState(panel->Object(), name))
            m_collectButtons.emplace_back(object);
    }
    return panel;
}

int AutoplayShopper::SkinPrice() {
    const EconomyController* economy = EconomyController::Instance();
    // Without an economy the price is the largest int, which puts a skin out of reach instead of
    // making it look free.
    return economy ? economy->GetRandomSkinPrice() : std::numeric_limits<int>::max();
}

void AutoplayShopper::Tap(const engine::SceneObject& target) {
    const engine::UiRect* rect = target.Get<engine::UiRect>();
    if (!rect) return;
    const auto corners = rect->WorldCorners();
    const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
    // The rect's y grows upwards and the pointer's downwards: on a screen 1000 pixels high, a
    // centre at y 300 is pressed at 700.
    const glm::vec2 window(centre.x, static_cast<float>(engine::Screen::Height()) - centre.y);
    engine::PointerRouter& router = engine::PointerRouter::Of(target.GetWorld());
    router.Push({engine::PointerKind::Down, 0, window});
    router.Push({engine::PointerKind::Up, 0, window});
}

UpgradeBase* AutoplayShopper::CheapestAffordable(engine::World& world, int reserve) {
    const UpgradePopUp* popUp = world.FindFirst<UpgradePopUp>();
    if (!popUp || !popUp->IsOpen()) return nullptr;
    UpgradeBase* best = nullptr;
    for (const auto& ref : popUp->Upgrades()) {
        UpgradeBase* upgrade = ref.Get();
        if (!upgrade || upgrade->IsMaxLevel() || !CanTap(upgrade->GetButton())) continue;
        const int price = upgrade->UpgradePrice();
        // With 130 in hand, a price of 100 and a reserve of 40, the 30 left over is too little and
        // the upgrade is passed over.
        if (upgrade->CurrencyAmount() - price < reserve) continue;
        if (!best || price < best->UpgradePrice()) best = upgrade;
    }
    return best;
}

bool AutoplayShopper::Shop(engine::World& world) {
    // The call that sets a wait returns true as well, so a wait of 20 puts the next action on the
    // 21st call after it.
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return true;
    }
    switch (m_step) {
        case Step::Decide:
            return Decide(world);
        case Step::WaitShopOpen: {
            SkinPopUp* shop = m_shop.Get();
            // A shop that did not open sends control back to Decide, which moves on to upgrades
            // because the skin try is already used up.
            if (!shop || !shop->IsOpen()) {
                m_step = Step::Decide;
                return true;
            }
            if (CanTap(shop->OpenSkinButton())) Tap(shop->OpenSkinButton()->Object());
            m_step = Step::WaitAnimation;
            // Gives the tap two frames to start the animation; asked sooner, the shop could report
            // none playing and be closed early.
            m_waitFrames = 2;
            return true;
        }
        case Step::WaitAnimation: {
            SkinPopUp* shop = m_shop.Get();
            if (shop && shop->IsOpenSkinAnimationPlaying()) return true;
            if (shop) {
                if (engine::SceneObject* close = FindNamed(shop->Object(), "CloseButton")) Tap(*close);
            }
            m_step = Step::WaitShopClosed;
            m_waitFrames = kSettleFrames;
            return true;
        }
        case Step::WaitShopClosed: {
            SkinPopUp* shop = m_shop.Get();
            // Close is tapped again after each settle wait until the shop reports closed, so
            // Decide never runs with it still open.
            if (shop && shop->IsOpen()) {
                if (engine::SceneObject* close = FindNamed(shop->Object(), "CloseButton")) Tap(*close);
                m_waitFrames = kSettleFrames;
                return true;
            }
            m_step = Step::Decide;
            return true;
        }
        case Step::Done:
            return false;
    }
    return false;
}

bool AutoplayShopper::Decide(engine::World& world) {
    SkinPopUp* shop = world.FindFirst<SkinPopUp>(true);
    const bool skinsLeft = shop && shop->LockedSkinCount() > 0;
    if (!m_skinTried && skinsLeft && GameData::Currency() >= SkinPrice()) {
        // Marked before the button lookup, so a missing button or a tap without effect uses up
        // this level's one try and cannot loop.
        m_skinTried = true;
        if (engine::SceneObject* button = world.FindObject("SkinsButton")) {
            m_shop = shop;
            Tap(*button);
            m_step = Step::WaitShopOpen;
            m_waitFrames = kSettleFrames;
            return true;
        }
    }
    // Save towards the next skin: spend on upgrades only what leaves a quarter of its price.
    const int reserve = skinsLeft ? SkinPrice() / 4 : 0;
    // At most one upgrade per level: after its wait Decide runs again with the flag set and can
    // reach Done. For a skin price of 1000 the reserve is 250.
    if (!m_upgradeBought) {
        if (UpgradeBase* upgrade = CheapestAffordable(world, reserve)) {
            m_upgradeBought = true;
            Tap(upgrade->GetButton()->Object());
            m_waitFrames = kSettleFrames;
            return true;
        }
    }
    m_step = Step::Done;
    return false;
}
