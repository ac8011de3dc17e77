#include "game/screens/skin_pop_up.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/data/event_log.h"
#include "engine/prefs/prefs.h"
#include "game/core/economy_controller.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/screens/currency_element.h"
#include "game/screens/game_sounds.h"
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
    // The purchase is stored already; a shop closed mid-animation just shows its result.
    // When the scene is torn down the game data may already be gone.
    if (_isOpenSkinAnimationPlaying && GameData::Instance()) RevealChosenSkin();
}

void SkinPopUp::OnAppQuitting() {
    if (!_isOpenSkinAnimationPlaying) return;
    StopAllRoutines();
    RevealChosenSkin();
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
    // While the highlight runs the price it was bought for stays up; the next one shows after.
    const int price = _isOpenSkinAnimationPlaying ? _pricePaid : RandomSkinPrice();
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
    SkinButtonBehaviour& chosen = *availableSkins.front();
    _isOpenSkinAnimationPlaying = true;
    _chosenSkin = &chosen;
    _pricePaid = price;
    // Charged, unlocked and selected in one go and saved at once: a pause, a quit or a kill
    // during the highlight never keeps the payment without the skin.
    ObservableList<int>& unlocked = GameData::UnlockedItems();
    if (!unlocked.Contains(chosen.Index())) unlocked.Add(chosen.Index());
    GameData::SetSelectedShopItemIndex(chosen.Index());
    GameData::SetCurrency(static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(GameData::Currency()) - price,
                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    engine::Prefs::Flush();
    if (availableSkins.size() == 1) {
        RevealChosenSkin();
        return;
    }
    StartRoutine(OpenAnimationRoutine(HopsEndingOn(availableSkins, chosen)));
}

std::vector<SkinButtonBehaviour*> SkinPopUp::HopsEndingOn(
    const std::vector<SkinButtonBehaviour*>& availableSkins, SkinButtonBehaviour& chosen) {
    // Drawn from the last hop back, so the highlight ends on the skin already bought and
    // never rests twice in a row on the same skin.
    std::vector<SkinButtonBehaviour*> hops(kMoveCount, &chosen);
    for (int i = kMoveCount - 2; i >= 0; --i) {
        std::vector<SkinButtonBehaviour*> others;
        for (SkinButtonBehaviour* skin : availableSkins) {
            if (skin != hops[static_cast<std::size_t>(i + 1)]) others.push_back(skin);
        }
        hops[static_cast<std::size_t>(i)] =
            others[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(others.size())))];
    }
    return hops;
}

void SkinPopUp::RevealChosenSkin() {
    SkinButtonBehaviour* chosen = _chosenSkin.Get();
    _chosenSkin = nullptr;
    _isOpenSkinAnimationPlaying = false;
    if (chosen) {
        chosen->ToggleFocus(false);
        chosen->ToggleLock(false);
        chosen->OnButtonClick();
        chosen->PlayRevealBurst();
        engine::EventLog::Write("skin_unlocked",
                                {{"index", chosen->Index()}, {"currency", GameData::Currency()}});
        GameSounds::Play(GameSound::Unlock);
    }
    CheckButtons();
}

engine::Routine SkinPopUp::OpenAnimationRoutine(std::vector<SkinButtonBehaviour*> hops) {
    float duration = kFirstHopSeconds;
    SkinButtonBehaviour* previous = nullptr;
    for (SkinButtonBehaviour* hop : hops) {
        if (previous) previous->ToggleFocus(false);
        hop->ToggleFocus(true);
        previous = hop;
        co_await engine::WaitSeconds(duration);
        duration += kHopSlowdownSeconds;
    }
    RevealChosenSkin();
}

void SkinPopUp::GetReward() {
    GameData::SetCurrency(CurrencyElement::AddClamped(GameData::Currency(), _rewardCurrencyAmount));
    engine::Prefs::Flush();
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
