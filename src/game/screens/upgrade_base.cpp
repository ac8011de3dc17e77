/*
 * Runs an upgrade button: shows level and price, sells the next level for currency and, where ads
 * are available, grants it free when currency falls short. Initialize wires the click and
 * UpdateData picks the look; a click passes through OnUpgradeClick to Upgrade, which raises the
 * level and notifies the parent UpgradePopUp. The ads look is a state of its own, switched by
 * ToggleAdsAnimation, and UpdateData leaves it standing while the currency is short. OnCreated
 * must come first, because the pointer animation starts from the position saved there.
 */
#include "game/screens/upgrade_base.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/data/event_log.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/screens/kilo_format_helper.h"
#include "game/screens/upgrade_pop_up.h"

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// A scene without a GameConfig counts as having no ads, so the free path stays shut there.
bool AdsLayout() {
    const GameConfig* config = GameConfig::Instance();
    return config != nullptr && config->AdsAvailable();
}

}  // namespace

// The pointer's start position, the pop-up reference, the tween handles and the ads flag are not
// described: they are runtime state, set by the methods below.
void UpgradeBase::Describe(engine::Describer<UpgradeBase>& d) {
    d.Field("_button", &UpgradeBase::_button)
        .Field("_levelText", &UpgradeBase::_levelText)
        .Field("_buttonParent", &UpgradeBase::_buttonParent)
        .Field("_canvasGroup", &UpgradeBase::_canvasGroup)
        .Field("_adsContainer", &UpgradeBase::_adsContainer)
        .Field("_scaleEase", &UpgradeBase::_scaleEase)
        .Field("_normalContainer", &UpgradeBase::_normalContainer)
        .Field("_priceText", &UpgradeBase::_priceText)
        .Field("_pointerContainer", &UpgradeBase::_pointerContainer)
        .Field("_pointerRectTransform", &UpgradeBase::_pointerRectTransform)
        .Field("_animationOffset", &UpgradeBase::_animationOffset)
        .Field("_pointerAnimEase", &UpgradeBase::_pointerAnimEase);
}

void UpgradeBase::OnCreated() {
    // Read before any bounce has moved the pointer; a later reading could catch it mid-swing and
    // shift its resting place.
    if (engine::UiRect* pointer = _pointerRectTransform.Get())
        _initialPointerAnchoredPos = pointer->AnchoredPosition();
    _upgradePopUp = Object().FindInParents<UpgradePopUp>();
}

int UpgradeBase::CurrencyAmount() const {
    return GameData::Currency();
}

void UpgradeBase::Initialize() {
    AddListeners();
    UpdateData();
}

void UpgradeBase::Dispose() {
    RemoveListeners();
}

void UpgradeBase::AddListeners() {
    engine::Button* button = _button.Get();
    if (!button) return;
    // An opening that was not preceded by a closing must not leave a second listener,
    // or one click would buy twice.
    button->ClearListeners();
    engine::Ref<UpgradeBase> self(this);
    button->AddListener([self]() {
        if (UpgradeBase* upgrade = self.Get()) upgrade->OnUpgradeClick();
    });
}

void UpgradeBase::RemoveListeners() {
    if (engine::Button* button = _button.Get()) button->ClearListeners();
}

// Exactly one face is asked for at a time: adsFace shows the ads container and hides the normal
// one, false does the reverse. The faces switch even when no canvas group is set.
void UpgradeBase::SetLook(float alpha, bool interactable, bool adsFace) {
    if (engine::UiGroup* group = _canvasGroup.Get()) {
        group->SetAlpha(alpha);
        group->SetInteractable(interactable);
    }
    SetActive(_adsContainer, adsFace);
    SetActive(_normalContainer, !adsFace);
}

void UpgradeBase::UpdateData() {
    if (Level() >= MaxLevel()) {
        if (engine::Label* text = _levelText.Get()) text->SetText("Max");
        if (engine::Label* text = _priceText.Get()) text->SetText("---");
        SetLook(kDimmedAlpha, false, false);
        TogglePointer(false);
        // Returns early so that the level and price lines at the end do not overwrite "Max" and
        // "---".
        return;
    }
    if (CurrencyEnough()) {
        SetLook(1.0f, true, false);
        TogglePointer(true);
    } else if (!_adsAnimationEnabled) {
        // Dims only outside the ads state. With too little currency and the ads state on, neither
        // branch runs: the ads face stays clickable and just the texts below are refreshed.
        SetLook(kDimmedAlpha, false, false);
        TogglePointer(false);
    }
    if (engine::Label* text = _levelText.Get()) text->SetText("Lv. " + std::to_string(Level()));
    if (engine::Label* text = _priceText.Get()) text->SetText(KiloFormatHelper::KiloFormat(UpgradePrice()));
}

void UpgradeBase::OnUpgradeClick() {
    // A button at its maximum has no next level to sell, even if a stale ads state or a
    // direct call reaches here.
    if (IsMaxLevel()) return;
    // Taken before Upgrade raises the level, so the charge is the price of the level being bought.
    const int price = UpgradePrice();
    if (CurrencyAmount() >= price) {
        // Subtracted in 64 bits and clamped back to int, so the result cannot wrap. With 500
        // currency and a price of 120, 380 is stored; a currency equal to the price is enough and
        // leaves 0.
        GameData::SetCurrency(static_cast<int>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(GameData::Currency()) - price,
                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        Upgrade();
        // Written after the charge and the upgrade, so the record holds the new level and the
        // currency that remains.
        engine::EventLog::Write("upgrade_bought", {{"upgrade", std::string(UpgradeName())},
                                                   {"level", Level()},
                                                   {"free", false},
                                                   {"currency", GameData::Currency()}});
        engine::Prefs::Flush();  // a purchase is kept from the moment it is made
        return;
    }
    // Without ads, a click with too little currency ends here and changes nothing.
    if (!AdsLayout()) return;
    // The rewarded path: no advertising service exists, so the reward is granted at once.
    Upgrade();
    // Leaves the button dimmed, unclickable and on its normal face, with the pointer hidden.
    ToggleAdsAnimation(false);
    engine::EventLog::Write("upgrade_bought", {{"upgrade", std::string(UpgradeName())},
                                               {"level", Level()},
                                               {"free", true},
                                               {"currency", GameData::Currency()}});
    engine::Prefs::Flush();
}

// Shared by the paid and the free path; charging, logging and saving stay with the caller. The
// level rises before the pop-up is told, so whatever it reads in OnChanged is already current.
void UpgradeBase::Upgrade() {
    IncreaseLevel();
    PlayTextAnimation();
    if (UpgradePopUp* popUp = _upgradePopUp.Get()) popUp->OnChanged();
}

void UpgradeBase::ToggleAdsAnimation(bool state) {
    _adsAnimationEnabled = state;
    SetLook(state ? 1.0f : kDimmedAlpha, state, state);
    TogglePointer(state);
    if (state) {
        PlayScaleAnimation();
        return;
    }
    // The sequence can be stopped mid-punch, so the scale is put back to 1 by hand.
    _scaleSequence.Kill();
    if (engine::UiRect* parent = _buttonParent.Get()) parent->GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void UpgradeBase::TogglePointer(bool state) {
    SetActive(_pointerContainer, state);
    TogglePointerAnimation(state);
}

void UpgradeBase::TogglePointerAnimation(bool state) {
    engine::UiRect* pointer = _pointerRectTransform.Get();
    if (!pointer) return;
    if (!state) {
        engine::Tween::KillTweensOf(pointer->Object());
        return;
    }
    // UpdateData asks for the pointer on each refresh while the upgrade is affordable; a bounce
    // already running is left alone, or every refresh would make it jump back to the start.
    if (_pointerTweener.IsPlaying()) return;
    // A killed bounce leaves the pointer wherever it was, so each new one begins from the saved
    // position. With a saved y of 40 and an offset of 10 it swings between 40 and 30.
    pointer->SetAnchoredPosition(_initialPointerAnchoredPos);
    _pointerTweener = engine::Tween::AnchoredY(*pointer, _initialPointerAnchoredPos.y - _animationOffset,
                                               kPointerBounceSeconds)
                          .SetEase(_pointerAnimEase)
                          .SetLoops(-1, engine::LoopType::Yoyo);
}

void UpgradeBase::PlayTextAnimation() {
    engine::Label* text = _levelText.Get();
    if (!text) return;
    engine::Transform& transform = text->GetTransform();
    // Quick purchases can overlap the 0.1 second punch; ending the old one and resetting the scale
    // keeps the text from growing with each click.
    engine::Tween::KillTweensOf(transform);
    transform.SetLocalScale(glm::vec3(1.0f));
    engine::Tween::PunchScale(transform, glm::vec3(0.5f), 0.1f, 1, 1.0f);
}

void UpgradeBase::PlayScaleAnimation() {
    engine::UiRect* parent = _buttonParent.Get();
    if (!parent) return;
    // One cycle lasts 2.2 seconds: a 0.6 second dip of the button's scale, then 1.6 seconds of
    // rest. The handle is kept so that ToggleAdsAnimation can stop the loop.
    _scaleSequence =
        engine::Tween::NewSequence(GetWorld())
            .Append(engine::Tween::PunchScale(parent->GetTransform(), glm::vec3(-0.1f), 0.6f, 1, 1.0f)
                        .SetEase(_scaleEase))
            .AppendInterval(1.6f)
            .SetLoops(-1, engine::LoopType::Restart);
}
