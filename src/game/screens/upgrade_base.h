#pragma once
// One upgrade button of the upgrade pop-up: shows the upgrade's level and price, dims
// itself when the player cannot pay, bounces a pointer over it when the player can, and
// in the ads layout may become the free upgrade that pulses and is granted on a click.
// Responsible for: the four looks (maximum, buyable, dimmed, ads), the purchase and the
// free upgrade, and the pointer bounce, level-text punch and ads pulse tweens.
// The three upgrades derive from it and say which stored level, limit, price and event
// are theirs.
#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence_handle.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

class UpgradePopUp;

class UpgradeBase : public engine::Component {
public:
    static constexpr float kDimmedAlpha = 0.6f;
    static constexpr float kPointerBounceSeconds = 0.5f;

    static void Describe(engine::Describer<UpgradeBase>& d);

    virtual int Level() const = 0;         // the stored level of this upgrade (from 1)
    virtual int MaxLevel() const = 0;      // the configured highest level
    virtual int UpgradePrice() const = 0;  // the price of the next level
    // Adds 1 to the stored level, then raises this upgrade's static event.
    virtual void IncreaseLevel() = 0;
    // "Growth", "Durability" or "Income": the name the event log writes.
    virtual std::string_view UpgradeName() const = 0;

    int CurrencyAmount() const;  // the stored currency
    bool IsMaxLevel() const { return Level() >= MaxLevel(); }
    bool CurrencyEnough() const { return CurrencyAmount() >= UpgradePrice(); }

    void Initialize();       // AddListeners, then UpdateData
    void Dispose();          // RemoveListeners
    void AddListeners();     // leaves exactly one click listener (OnUpgradeClick) on the button
    void RemoveListeners();  // removes every listener code added to the button
    void UpdateData();       // refreshes level, price, alpha, face and pointer from the stored data
    // The click: pays and upgrades when affordable, grants the free upgrade in the ads
    // layout, otherwise does nothing. Never takes the currency below 0.
    void OnUpgradeClick();
    // IncreaseLevel, punch the level text, then let the pop-up refresh every button.
    void Upgrade();
    // Enters (true) or leaves (false) the ads state: full alpha, the ads face, the pointer
    // and the pulse; leaving dims the button and stops the pulse.
    void ToggleAdsAnimation(bool state);

    bool AdsAnimationEnabled() const { return _adsAnimationEnabled; }  // in the ads state
    glm::vec2 InitialPointerAnchoredPos() const { return _initialPointerAnchoredPos; }
    const engine::TweenHandle& PointerTweener() const { return _pointerTweener; }
    const engine::SequenceHandle& ScaleSequence() const { return _scaleSequence; }
    engine::Button* GetButton() const { return _button.Get(); }
    engine::UiGroup* GetCanvasGroup() const { return _canvasGroup.Get(); }
    engine::Label* LevelText() const { return _levelText.Get(); }
    engine::Label* PriceText() const { return _priceText.Get(); }
    UpgradePopUp* GetUpgradePopUp() const { return _upgradePopUp.Get(); }

protected:
    void OnCreated() override;

private:
    void TogglePointer(bool state);
    void TogglePointerAnimation(bool state);
    void PlayTextAnimation();
    void PlayScaleAnimation();
    void SetLook(float alpha, bool interactable, bool adsFace);

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Label> _levelText;
    engine::Ref<engine::UiRect> _buttonParent;
    engine::Ref<engine::UiGroup> _canvasGroup;
    engine::Ref<engine::SceneObject> _adsContainer;
    engine::Ease _scaleEase = engine::Ease::OutQuad;
    engine::Ref<engine::SceneObject> _normalContainer;
    engine::Ref<engine::Label> _priceText;
    engine::Ref<engine::SceneObject> _pointerContainer;
    engine::Ref<engine::UiRect> _pointerRectTransform;
    float _animationOffset = 30.0f;
    engine::Ease _pointerAnimEase = engine::Ease::InOutSine;
    glm::vec2 _initialPointerAnchoredPos{0.0f};
    engine::TweenHandle _pointerTweener;
    engine::SequenceHandle _scaleSequence;
    engine::Ref<UpgradePopUp> _upgradePopUp;
    bool _adsAnimationEnabled = false;
};
