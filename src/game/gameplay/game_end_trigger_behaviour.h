#pragma once
// The finish area's entry trigger: the first time the ball passes it, marks the ball's
// game end as started and sets the crowd running.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class GameEndController;

class GameEndTriggerBehaviour : public engine::Component {
public:
    bool IsTriggered() const { return _isTriggered; }  // reacted already this level

protected:
    void OnCreated() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    engine::Ref<GameEndController> _gameEndController;
    bool _isTriggered = false;
};
