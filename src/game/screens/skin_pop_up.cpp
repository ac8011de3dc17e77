#include "game/screens/skin_pop_up.h"

#include <algorithm>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/data/event_log.h"
#include "engine/prefs/prefs.h"
#include "game/core/economy_controller.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/screens/kilo_format_helper.h"
#include "game/screens/skin_button_behaviour.h"

namespace {

int RandomSkinPrice() {
    // A scene without prices sells nothing rather than giving skins away.
    const EconomyController* economy = EconomyController::Instance();
    return economy ? economy->GetRandomSkinPrice() : std::numeric_limits<int>::max();
}

}  // namespace

void SkinPopUp::Describe(engine::Describer<SkinPopUp>& d) {
    d.Field("_rewardCurrencyAmount", &SkinPopUp::_rewardCurrencyAmount)
        .Field("_skins", &SkinPopUp::_skins)
        .Field("_openSkinButton", &SkinPopUp::_openSkinButton)
        .Field("_rewardedSkinButton", &SkinPopUp::_rewardedSkinButton)
        .Field("_priceText", &SkinPopUp::_priceText);
}

void SkinPopUp::OnEnabled() {
    Initialize();
}

void SkinPopUp::OnDisabled() {
    StopAllRoutines();
    UnregisterEvents();
    // The price is already paid: a shop closed mid-animation still hands out the skin.
    // When the scene is torn down the game data may already be gone; quitting has
    // finished the purchase by then (OnAppQuitting).
    if (_isOpenSkinAnimationPlaying && GameData::Instance()) OpenRandomSkinWithoutAnimation();
}

void SkinPopUp::OnAppQuitting() {
    if (!_isOpenSkinAnimationPlaying) return;
    StopAllRoutines();
    OpenRandomSkinWithoutAnimation();
    // The store may have been written out already this quit; keep the paid skin with it.
    engine::Prefs::Flush();
}

void SkinPopUp::Initialize() {
    _currentSelectedIndex = GameData::SelectedShopItemIndex();
    CheckButtons();
    for (const auto& ref : _skins) {
        if (SkinButtonBehaviour* skin = ref.Get()) skin->Initialize();
    }
    RegisterEvents();
}

int SkinPopUp::LockedSkinCount() const {
    const ObservableList<int>& unlocked = GameData::UnlockedItems();
    return static_cast<int>(std::count_if(_skins.begin(), _skins.end(), [&unlocked](const auto& ref) {
        return ref && !unlocked.Contains(ref->Index());
    }));
}

void SkinPopUp::CheckButtons() {
    // Counting locked buttons, not stored entries: a stored index with no button (a skin
    // taken out of the game) must not hide the open button while skins remain locked.
    const bool anyLocked = LockedSkinCount() > 0;
    const GameConfig* config = GameConfig::Instance();
    const bool ads = config != nullptr && config->AdsAvailable();
    if (engine::Button* rewarded = _rewardedSkinButton.Get()) rewarded->Object().SetActive(ads && anyLocked);
    const int price = RandomSkinPrice();
    if (engine::Button* open = _openSkinButton.Get()) {
        open->Object().SetActive(anyLocked);
        open->SetInteractable(GameData::Currency() >= price);
    }
    if (engine::Label* text = _priceText.Get()) text->SetText(KiloFormatHelper::KiloFormat(price));
}

std::vector<SkinButtonBehaviour*> SkinPopUp::ShuffledLockedSkins() const {
    std::vector<SkinButtonBehaviour*> locked;
    for (const auto& ref : _skins) {
        if (SkinButtonBehaviour* skin = ref.Get(); skin && !skin->IsUnlocked()) locked.push_back(skin);
    }
    engine::Random::Shuffle(locked);
    return locked;
}

void SkinPopUp::OpenRandomSkin() {
    if (_isOpenSkinAnimationPlaying) return;
    std::vector<SkinButtonBehaviour*> availableSkins = ShuffledLockedSkins();
    const int price = RandomSkinPrice();
    if (availableSkins.empty() || GameData::Currency() < price) return;
    _isOpenSkinAnimationPlaying = true;
    GameData::SetCurrency(GameData::Currency() - price);
    if (availableSkins.size() == 1) {
        OpenRandomSkinWithoutAnimation();
        return;
    }
    StartRoutine(OpenAnimationRoutine(std::move(availableSkins)));
}

void SkinPopUp::OpenRandomSkinWithoutAnimation() {
    const std::vector<SkinButtonBehaviour*> locked = ShuffledLockedSkins();
    if (!locked.empty()) Unlock(*locked.front());
    _isOpenSkinAnimationPlaying = false;
    CheckButtons();
}

void SkinPopUp::Unlock(SkinButtonBehaviour& skin) {
    skin.ToggleLock(false);
    skin.OnButtonClick();
    ObservableList<int>& unlocked = GameData::UnlockedItems();
    if (!unlocked.Contains(skin.Index())) unlocked.Add(skin.Index());
    engine::EventLog::Write("skin_unlocked", {{"index", skin.Index()}, {"currency", GameData::Currency()}});
}

engine::Routine SkinPopUp::OpenAnimationRoutine(std::vector<SkinButtonBehaviour*> availableSkins) {
    _isOpenSkinAnimationPlaying = true;
    std::size_t lastIndex = 0;
    float duration = kFirstHopSeconds;
    for (int i = 0; i < kMoveCount; ++i) {
        std::vector<SkinButtonBehaviour*> copy = availableSkins;
        if (i != 0) {
            // Never rest twice in a row on the same skin.
            availableSkins[lastIndex]->ToggleFocus(false);
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(lastIndex));
        }
        SkinButtonBehaviour* next =
            copy[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(copy.size())))];
        next->ToggleFocus(true);
        lastIndex = static_cast<std::size_t>(std::find(availableSkins.begin(), availableSkins.end(), next) -
                                             availableSkins.begin());
        co_await engine::WaitSeconds(duration);
        duration += kHopSlowdownSeconds;
    }
    SkinButtonBehaviour* chosen = availableSkins[lastIndex];
    chosen->ToggleFocus(false);
    Unlock(*chosen);
    _isOpenSkinAnimationPlaying = false;
    CheckButtons();
}

void SkinPopUp::GetReward() {
    GameData::SetCurrency(GameData::Currency() + _rewardCurrencyAmount);
}

void SkinPopUp::CloseElement() {
    if (CanvasController* canvas = CanvasController::Instance()) {
        canvas->ClosePopUp(PopUpType::Skins);
        return;
    }
    Close();
}

SkinButtonBehaviour* SkinPopUp::SkinAt(int index) const {
    if (index < 1 || index > static_cast<int>(_skins.size())) return nullptr;
    return _skins[static_cast<std::size_t>(index - 1)].Get();
}

void SkinPopUp::OnSkinButtonSelected(int index) {
    if (SkinButtonBehaviour* previous = SkinAt(_currentSelectedIndex)) previous->ToggleSelected(false);
    _currentSelectedIndex = index;
    if (SkinButtonBehaviour* current = SkinAt(index)) current->ToggleSelected(true);
}

void SkinPopUp::OnCurrencyChanged() {
    CheckButtons();
}

void SkinPopUp::RegisterEvents() {
    UnregisterEvents();
    SkinButtonBehaviour::SkinButtonSelected.Add(this, &SkinPopUp::OnSkinButtonSelected);
    GameData::CurrencyChanged.Add(this, &SkinPopUp::OnCurrencyChanged);
}

void SkinPopUp::UnregisterEvents() {
    SkinButtonBehaviour::SkinButtonSelected.Remove(this, &SkinPopUp::OnSkinButtonSelected);
    GameData::CurrencyChanged.Remove(this, &SkinPopUp::OnCurrencyChanged);
}
