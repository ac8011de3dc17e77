#pragma once
// Plays the game like a person, through the real input path: presses and drags go to
// the pointer router as window-pixel samples, exactly as a mouse would send them.
// Responsible for: the first drag that starts a level, steering drags that keep the
// ball away from lava, fire and obstacles and on the snow towards the finish (as strongly
// per second at any frame rate, with as many finger strokes as a long frame needs), and
// counting finished levels (the result screens advance or retry on their own timers).
// How well it steers is its skill (see BotHand). What it looks up in the scene is kept
// as handles and looked up again only when a level is rebuilt, so a frame costs little.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_router.h"
#include "game/autoplay/autoplay_shopper.h"
#include "game/autoplay/bot_hand.h"

class LevelBase;
class SnowballMoveController;

class AutoplayBot : public engine::Component {
public:
    struct Hazard {
        glm::vec3 center{0.0f};
        glm::vec2 halfExtentXZ{0.0f};
        std::string tag;  // what it is ("Lava", "Fire", "Obstacle"), for the log
    };

    int levelsToPlay = 0;               // 0: keep playing
    std::function<void()> onAllPlayed;  // called once when levelsToPlay levels have ended

    // The lane (world x) the ball should take: the one whose way there, at `forwardSpeed`
    // down the run, keeps `ball` (radius `ballRadius`) clearest of the `hazards` ahead,
    // within `laneHalfWidth` of the run's centre.
    static float ChooseLane(const glm::vec3& ball, float ballRadius, float forwardSpeed,
                            const std::vector<Hazard>& hazards, float laneHalfWidth);
    // The sideways clearance between hazard `h`, `aheadMeters` down the run, and a ball
    // of radius `ballRadius` steering from `fromX` towards `lane`; negative when it hits.
    static float PathGap(float fromX, float lane, float forwardSpeed, const Hazard& h, float aheadMeters,
                         float ballRadius);
    // The horizontal pointer movement (in screen widths) that changes the ball's sideways
    // speed by `deltaVelocityX` with steering gain `directionSpeed` in one physics step.
    static float DragForVelocityChange(float deltaVelocityX, int directionSpeed);
    // The pointer samples that move a finger at `finger` (`pressed` or lifted) `dxPixels`
    // sideways in a frame that gives the hand `handSeconds`, on a screen of `screenPixels`.
    // Steering stays within 8 % of the screen's edges; a move past that lifts the finger and,
    // when the frame leaves time to press again (a frame at 60 fps does not), goes on from
    // the centre. A new stroke's first movement does not steer.
    static std::vector<engine::PointerSample> PlanDrag(glm::vec2 finger, bool pressed, float dxPixels,
                                                       double handSeconds, glm::vec2 screenPixels);

    int LevelsEnded() const { return m_levelsEnded; }
    // Before the first frame: how well to play; `seed` feeds the skill's noise (draw it from
    // the game's random source so a seed replays the same run).
    void SetSkill(const BotSkill& skill, std::uint64_t seed) { m_hand = BotHand(skill, seed); }
    const BotSkill& Skill() const { return m_hand.Skill(); }

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnFrame() override;

private:
    void OnLevelCompleted(bool success);
    void StartLevel(SnowballMoveController& ball);
    void Steer(SnowballMoveController& ball);
    void DragFinger(float dxPixels, double handSeconds);  // sends this frame's PlanDrag samples
    void CollectHazards();
    // The level's ball, from the handle kept since the level was built; searched for again
    // only when the level changes, or now and then while there is none.
    SnowballMoveController* FindBall();
    void Press(glm::vec2 pixels);
    void MoveTo(glm::vec2 pixels);
    void Release();
    void Record(const char* type, glm::vec2 pixels);  // logs a pointer sample as "autoplay_pointer"

    engine::Ref<SnowballMoveController> m_ball;
    engine::Ref<SnowballMoveController> m_ballFound;  // the last lookup's answer
    engine::Ref<LevelBase> m_ballLevel;               // the level that lookup was made in
    bool m_ballSearched = false;
    int m_framesToBallSearch = 0;
    BotHand m_hand;
    std::vector<Hazard> m_hazards;
    double m_ballSeenSeconds = 0.0;
    glm::vec2 m_finger{0.0f};
    bool m_pressed = false;
    int m_startStep = 0;
    int m_levelsEnded = 0;
    bool m_reported = false;
    bool m_levelOver = false;   // the current ball's level has ended
    AutoplayShopper m_shopper;  // buys upgrades and skins on each start screen
};
