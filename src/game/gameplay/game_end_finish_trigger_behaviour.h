#pragma once
// The finish line: the first time the ball crosses it the level is won.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class GameEndController;

class GameEndFinishTriggerBehaviour : public engine::Component {
public:
    bool IsTriggered() const { return _isTriggered; }  // reacted already this level

protected:
    void OnCreated() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    engine::Ref<GameEndController> _gameEndController;
    bool _isTriggered = false;
};
