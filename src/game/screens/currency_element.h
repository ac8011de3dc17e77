#pragma once
// The on-screen currency counter: a label that follows the stored currency with a short
// count, and the collect animation that bursts coins out from a point, flies them into
// the counter's icon and credits each coin's share as it lands.
// Responsible for: the count tween on every currency change, the coin flights (from the
// pool, two eased legs, a random spread), the icon's bounce, and the credit per coin.
// Every enabled counter answers every launch on its own, so a layout shows one at a time.
// The store is saved when the last coin in flight has landed, once per payout.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/render/camera.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

class CurrencyElement : public engine::Component {
public:
    // Flies one coin worth `currencyPerCount` from `position` into every enabled counter;
    // `isWorldPos` false: a UI position (screen pixels), true: a point of the 3D world.
    static inline engine::Event<glm::vec3, int, bool> LaunchAnimate;

    int CurrentVisualValue() const { return currentVisualValue; }  // the number the label shows now
    int CoinsInFlight() const { return _coinsInFlight; }           // launched and not yet landed

    // The stored currency plus `amount`, held at the 32-bit limits instead of wrapping.
    static int AddClamped(int currency, int amount);

    static void Describe(engine::Describer<CurrencyElement>& d) {
        d.Field("_currencyValueText", &CurrencyElement::_currencyValueText)
            .Field("_currencyIcon", &CurrencyElement::_currencyIcon)
            .Field("_parent", &CurrencyElement::_parent)
            .Field("_animationEase", &CurrencyElement::_animationEase);
    }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnCurrencyChanged();
    void OnLaunchAnimate(glm::vec3 position, int currencyPerCount, bool isWorldPos);
    void PlayCollectAnimation(engine::UiRect& rectTransform, int currencyPerCount);
    void OnCoinLanded();
    void ShakeElement();
    void ShowValue(int value);
    glm::vec3 WorldToUi(const glm::vec3& world) const;

    engine::Ref<engine::Label> _currencyValueText;
    engine::Ref<engine::UiRect> _currencyIcon;
    engine::Ref<engine::UiRect> _parent;
    engine::Ease _animationEase = engine::Ease::OutQuad;
    engine::TweenHandle _increaseTween;
    engine::TweenHandle _shakeTweener;
    int currentVisualValue = 0;
    engine::Ref<engine::Camera> _camera;
    float _animationOffset = 0.0f;
    int _coinsInFlight = 0;
    bool _listening = false;
};
