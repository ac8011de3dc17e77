#pragma once
// Knocks an obstacle's pieces flying when the ball rolls into it, so a rock or a tree is
// bowled over rather than passed through: each piece leaves along the ball's heading and
// upwards, tumbles, falls and shrinks away.
// Responsible for: the pieces' flight, on game time, once per obstacle. The ball's loss in the
// obstacle stays the scale controller's; its trigger stays where it was.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"

class ObstacleKnockBehaviour : public engine::Component {
public:
    static void Describe(engine::Describer<ObstacleKnockBehaviour>& d);

    // The launch velocity of piece `index` of `count` for a ball moving at `ballVelocity`:
    // along the ball's level heading at `speed` (straight down the run for a ball at rest),
    // fanned out sideways by piece, plus `lift` upwards.
    static glm::vec3 LaunchVelocity(const glm::vec3& ballVelocity, int index, int count, float speed,
                                    float lift);

    bool IsKnocked() const { return _knocked; }
    bool IsFlying() const { return _knocked && _elapsed < _flightSeconds; }
    // Sends the pieces off as a ball moving at `ballVelocity` does; once per obstacle.
    void Knock(const glm::vec3& ballVelocity);

protected:
    void OnTriggerEntered(engine::Collider& other) override;
    void OnFrame() override;

private:
    struct Piece {
        engine::Ref<engine::SceneObject> object;
        glm::vec3 velocity{0.0f};
        glm::vec3 spin{0.0f};  // radians per second about each world axis
        glm::vec3 scale{1.0f};
    };

    float _speedFactor = 0.6f;  // share of the ball's speed the pieces leave with
    float _minSpeed = 4.0f;
    float _lift = 7.0f;
    float _gravity = 18.0f;
    float _flightSeconds = 1.1f;

    bool _knocked = false;
    float _elapsed = 0.0f;
    std::vector<Piece> _pieces;
};
