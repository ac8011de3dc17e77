#pragma once
// The finish area's root: owns the crowd and the rectangle its people run about in,
// and wins the level when the ball crosses the finish line, unless the level has already
// ended (a ball that shrank away before the finish area has lost for good).
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

class GameEndPersonBehaviour;
class LevelBase;

class GameEndController : public engine::Component {
public:
    static void Describe(engine::Describer<GameEndController>& d);

    // Sets every person of the crowd running, in hierarchy order.
    void StartRunning();
    // Completes the level as a win and spawns the win sound at the finish area; does
    // nothing once the level has a result.
    void FinishGame();
    // The level this finish area belongs to (its nearest LevelBase, else the current level).
    LevelBase* Level() const;
    // The level has been decided already (lost, or won by another way): the finish line and
    // the crowd's start no longer count.
    bool IsLevelOver() const;
    // A uniformly random world point of the running rectangle (y 0 in local space).
    glm::vec3 GetRandomPosition();

    const std::vector<GameEndPersonBehaviour*>& People() const { return _gameEndPersonBehaviours; }

protected:
    void OnCreated() override;

private:
    float _xMin = -5.0f;
    float _xMax = 5.0f;
    float _zMin = -5.0f;
    float _zMax = 5.0f;
    glm::vec3 _cachedVector{0.0f};
    std::vector<GameEndPersonBehaviour*> _gameEndPersonBehaviours;
};
