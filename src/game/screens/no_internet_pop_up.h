#pragma once
// The pop-up that pauses the game while the device has no network: game time stands
// still from its opening until a try-again finds the network back; a try-again without
// network shakes the button instead (on real time, so it plays during the pause).
#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/ui/ui_rect.h"
#include "game/flow/content_base.h"

class NoInternetPopUp : public ContentBase {
public:
    // 40 canvas units is about 20 px on a 540-wide screen: a shake a player sees, not a tremor.
    static constexpr glm::vec3 kShakePunch{40.0f, 0.0f, 0.0f};
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr int kShakeVibration = 10;

    static void Describe(engine::Describer<NoInternetPopUp>& d) {
        d.Field("_tryAgainButton", &NoInternetPopUp::_tryAgainButton);
    }

    void Open() override;   // shows the pop-up, then freezes game time (time scale 0)
    void Close() override;  // hides the pop-up, then lets game time run (time scale 1)
    // Try-again button: closes the pop-up when the network is back, otherwise shakes the button.
    void PressTryAgain();

    glm::vec3 TryAgainInitialLocalPos() const { return _tryAgainInitialLocalPos; }
    engine::UiRect* TryAgainButton() const { return _tryAgainButton.Get(); }

protected:
    void OnCreated() override;  // remembers where the try-again button rests

private:
    void ShakeButton();
    static void SetTimeScale(float scale);  // sets the scale and logs time_scale when it changes

    engine::Ref<engine::UiRect> _tryAgainButton;
    glm::vec3 _tryAgainInitialLocalPos{0.0f};
};
