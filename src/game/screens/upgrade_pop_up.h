#pragma once
// The upgrade pop-up over the start screen of every level: its upgrade buttons are
// refreshed on every opening and every currency change, and in the ads layout one
// upgrade the player cannot afford is offered for free each opening.
#include <vector>

#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "game/flow/content_base.h"

class UpgradeBase;

class UpgradePopUp : public ContentBase {
public:
    static void Describe(engine::Describer<UpgradePopUp>& d) {
        d.Field("_upgrades", &UpgradePopUp::_upgrades);
    }

    void Open() override;   // shows the pop-up, then wires and refreshes every upgrade
    void Close() override;  // hides the pop-up, then unwires every upgrade
    // Refreshes every upgrade in list order, then offers a free upgrade when one is due.
    // Heard on every currency change while open; each upgrade calls it after upgrading.
    void OnChanged();

    bool RewardedButtonShow() const {
        return _rewardedButtonShow;
    }  // a free upgrade was offered this opening
    const std::vector<engine::Ref<UpgradeBase>>& Upgrades() const { return _upgrades; }

protected:
    void OnDestroyed() override;

private:
    void Initialize();
    void Dispose();
    void ChooseRandomRewarded();
    void RegisterEvents();
    void UnregisterEvents();

    std::vector<engine::Ref<UpgradeBase>> _upgrades;
    bool _rewardedButtonShow = false;
};
