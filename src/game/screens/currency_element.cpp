/*
 * Shows the stored currency as a counting label and pays rewards out as flying coins. A raised
 * LaunchAnimate takes a coin from the pool, scatters it, flies it to the icon and only then
 * credits its share; a change of the stored total restarts the label's count. _coinsInFlight ties
 * launch to landing: it rises as a flight starts, and the store is flushed when it is back at
 * zero. Tween callbacks hold Refs and check them, since a coin or the counter may be gone before
 * the flight ends.
 */
#include "game/screens/currency_element.h"

#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/data/event_log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "game/core/game_data.h"
#include "game/core/object_pool.h"
#include "game/screens/game_sounds.h"
#include "game/screens/kilo_format_helper.h"

namespace {

constexpr float kCountSeconds = 0.7f;
constexpr float kScatterSeconds = 1.0f;
constexpr float kMinFlySeconds = 0.5f;
constexpr float kMaxFlySeconds = 1.5f;
constexpr int kRingChancePercent = 65;  // the other coins land anywhere inside the disc
constexpr float kBouncePunch = 0.2f;
constexpr float kBounceSeconds = 0.04f;

// Lands one coin: it goes back to the pool, the counter (if still there) bounces, and the
// coin's share is credited even when the counter has gone in the meantime. `landed` is
// told after the credit.
void Land(engine::Ref<engine::SceneObject> coin, int currencyPerCount, const std::function<void()>& landed) {
    if (engine::SceneObject* object = coin.Get()) object->SetActive(false);
    // The credit comes before landed(), because landed() may flush the store, and a flush made
    // first would miss this coin.
    GameData::SetCurrency(CurrencyElement::AddClamped(GameData::Currency(), currencyPerCount));
    engine::EventLog::Write("coin_landed", {{"amount", currencyPerCount}});
    GameSounds::Play(GameSound::Coin);
    landed();
}

}  // namespace

int CurrencyElement::AddClamped(int currency, int amount) {
    // The sum is taken in 64 bits because signed int overflow is undefined. 2147483640 + 100 gives
    // 2147483740 here, which is above the limit, so 2147483647 is returned.
    const std::int64_t sum = static_cast<std::int64_t>(currency) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void CurrencyElement::OnCreated() {
    _camera = engine::Camera::Main();
    // A fifth of the screen width, measured once at creation: 200 pixels on a screen 1000 wide.
    _animationOffset = static_cast<float>(engine::Screen::Width()) * 0.2f;
}

void CurrencyElement::OnEnabled() {
    // Enabling jumps straight to the stored total; only later changes are counted up.
    currentVisualValue = GameData::Currency();
    ShowValue(currentVisualValue);
    // The flag keeps each handler subscribed once, so one launch cannot send two coins from the
    // same counter.
    if (_listening) return;
    GameData::CurrencyChanged.Add(this, &CurrencyElement::OnCurrencyChanged);
    LaunchAnimate.Add(this, &CurrencyElement::OnLaunchAnimate);
    _listening = true;
}

void CurrencyElement::OnDisabled() {
    if (!_listening) return;
    GameData::CurrencyChanged.Remove(this, &CurrencyElement::OnCurrencyChanged);
    LaunchAnimate.Remove(this, &CurrencyElement::OnLaunchAnimate);
    _listening = false;
}

void CurrencyElement::ShowValue(int value) {
    if (engine::Label* label = _currencyValueText.Get()) label->SetText(KiloFormatHelper::KiloFormat(value));
}

void CurrencyElement::OnCurrencyChanged() {
    engine::Ref<CurrencyElement> self(this);
    // The count starts from the number on the label, not from the previous total, so a change in
    // mid-count does not make it jump: with 104 showing on the way to 110, a new total of 120
    // counts from 104.
    _increaseTween = engine::Tween::Count(GetWorld(), currentVisualValue, GameData::Currency(), kCountSeconds,
                                          [self](int value) {
                                              CurrencyElement* counter = self.Get();
                                              if (!counter) return;
                                              counter->currentVisualValue = value;
                                              counter->ShowValue(value);
                                          })
                         .SetEase(engine::Ease::Linear)
                         .LinkTo(*this);
}

glm::vec3 CurrencyElement::WorldToUi(const glm::vec3& world) const {
    const engine::Camera* camera = _camera.Get();
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return world;
    // Window pixels have y down from the top; the UI's screen space has y up from the bottom.
    const glm::vec3 window = camera->WorldToScreen(world);
    // On a screen 800 high, a window y of 200 becomes 600. Depth is dropped, as the UI position is
    // flat.
    return {window.x, static_cast<float>(engine::Screen::Height()) - window.y, 0.0f};
}

void CurrencyElement::OnLaunchAnimate(glm::vec3 position, int currencyPerCount, bool isWorldPos) {
    if (isWorldPos) position = WorldToUi(position);
    ObjectPool* pool = ObjectPool::Instance();
    engine::UiRect* parent = _parent.Get();
    engine::SceneObject* coin = pool
                                    ? pool->Spawn<engine::SceneObject>(PoolObjectType::CurrencyIcon, position,
                                                                       parent ? &parent->Object() : nullptr)
                                    : nullptr;
    engine::UiRect* rect = coin ? coin->Get<engine::UiRect>() : nullptr;
    if (!rect) {
        // Without a coin to fly the reward must still arrive: credit it at once.
        std::cerr << Object().Path() << ": CurrencyElement has no pooled CurrencyIcon coin with a UiRect; "
                  << "crediting " << currencyPerCount << " without the flight\n";
        // A coin that was spawned but has no UiRect is switched off here, as no landing will do
        // it.
        if (coin) coin->SetActive(false);
        GameData::SetCurrency(AddClamped(GameData::Currency(), currencyPerCount));
        return;
    }
    engine::EventLog::Write("coin_launched", {{"amount", currencyPerCount}});
    PlayCollectAnimation(*rect, currencyPerCount);
}

void CurrencyElement::PlayCollectAnimation(engine::UiRect& rectTransform, int currencyPerCount) {
    engine::Transform& coin = rectTransform.GetTransform();
    const engine::UiRect* icon = _currencyIcon.Get();
    const glm::vec3 iconPosition = icon ? icon->GetTransform().Position() : GetTransform().Position();
    // The target is fixed at launch, so a coin already on its way does not follow an icon that
    // moves.
    const glm::vec2 landing(iconPosition.x, iconPosition.y);
    const glm::vec3 start = coin.Position();

    const int ring = engine::Random::Range(0, 100);
    glm::vec2 spread = engine::Random::InsideUnitCircle();
    if (ring < kRingChancePercent) {
        const float length = glm::length(spread);
        // Dividing by the length pushes the point out to the rim of the disc: (0.3, 0.4) has
        // length 0.5 and becomes (0.6, 0.8), which an offset of 200 turns into a scatter of (120,
        // 160). The length test avoids dividing by zero at the centre.
        spread = length > 0.00001f ? spread / length : glm::vec2(0.0f);
    }
    const float flySeconds = engine::Random::Range(kMinFlySeconds, kMaxFlySeconds);

    const glm::vec3 scattered(start.x + spread.x * _animationOffset, start.y + spread.y * _animationOffset,
                              0.0f);
    const engine::Ease ease = _animationEase;
    engine::Ref<engine::SceneObject> coinObject(rectTransform.Object());
    engine::Ref<CurrencyElement> self(this);
    // Each increment is matched by the one bounce call its landing makes.
    ++_coinsInFlight;
    auto bounce = [self] {
        CurrencyElement* counter = self.Get();
        if (!counter) {
            engine::Prefs::Flush();  // nobody left to count the payout: keep each coin
            return;
        }
        counter->ShakeElement();
        counter->OnCoinLanded();
    };
    engine::Tween::Move(coin, scattered, kScatterSeconds)
        .SetEase(ease)
        .OnDone([coinObject, landing, flySeconds, ease, currencyPerCount, bounce] {
            engine::SceneObject* object = coinObject.Get();
            if (!object) {
                // The coin object vanished during the scatter, so there is nothing left to fly;
                // its share is credited now and the flight still counts as landed.
                Land(coinObject, currencyPerCount, bounce);
                return;
            }
            engine::Tween::Move(object->GetTransform(), glm::vec3(landing, 0.0f), flySeconds)
                .SetEase(ease)
                .OnDone(
                    [coinObject, currencyPerCount, bounce] { Land(coinObject, currencyPerCount, bounce); });
        });
}

void CurrencyElement::OnCoinLanded() {
    if (_coinsInFlight > 0) --_coinsInFlight;
    // One save per payout, when its last coin has been credited.
    if (_coinsInFlight == 0) engine::Prefs::Flush();
}

void CurrencyElement::ShakeElement() {
    engine::UiRect* icon = _currencyIcon.Get();
    if (!icon) return;
    // Coins that land while a bounce is playing share it instead of restarting it.
    if (_shakeTweener.IsActive() && _shakeTweener.IsPlaying()) return;
    engine::Transform& transform = icon->GetTransform();
    // Each punch starts from a scale of exactly 1, so no leftover from an earlier one can build
    // up.
    transform.SetLocalScale(glm::vec3(1.0f));
    _shakeTweener = engine::Tween::PunchScale(transform, glm::vec3(kBouncePunch), kBounceSeconds, 1, 1.0f);
}
