#include "game/autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/event_log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_router.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_base.h"
#include "game/gameplay/snowball_move_controller.h"

namespace {

constexpr double kStartDelaySeconds = 2.5;  // the fade in front of a new level has cleared by then
constexpr float kLookAheadMeters = 32.0f;
constexpr float kMarginMeters = 1.0f;
// Sideways velocity change the bot asks for per second of play, 1.2 units/s a frame at
// 60 frames a second: a per-frame limit would leave a 10 fps bot weaker than the wind.
constexpr float kMaxVelocityChangePerSecond = 72.0f;
// Lifting the finger and putting it down again each take a frame at 60 frames a second;
// a longer frame has time for both and still steers with what it has left.
constexpr double kLiftSeconds = 1.0 / 60.0;
constexpr double kPressSeconds = 1.0 / 60.0;
constexpr double kHandSlackSeconds = 1e-4;  // frame times are float: 1/60 s leaves a crumb
constexpr float kLaneChangeSpeed = 6.0f;    // sideways speed the steering reaches, units/s
constexpr float kMinForwardSpeed = 4.0f;    // below this the ball is taken to be this fast
constexpr int kBallSearchEveryFrames = 15;  // while no ball is known: a ball not in a built level

bool IsHazardTag(const engine::SceneObject& object) {
    return object.CompareTag("Lava") || object.CompareTag("Fire") || object.CompareTag("Obstacle");
}

}  // namespace

float AutoplayBot::PathGap(float fromX, float lane, float forwardSpeed, const Hazard& h, float aheadMeters,
                           float ballRadius) {
    // Where the ball is across the run while it passes the hazard's near and far edge,
    // moving towards the lane at kLaneChangeSpeed.
    const float speed = std::max(forwardSpeed, kMinForwardSpeed);
    auto xAt = [&](float meters) {
        const float reach = kLaneChangeSpeed * std::max(meters, 0.0f) / speed;
        return fromX + std::clamp(lane - fromX, -reach, reach);
    };
    const float a = xAt(aheadMeters - h.halfExtentXZ.y);
    const float b = xAt(aheadMeters + h.halfExtentXZ.y);
    const float left = std::min(a, b) - ballRadius;
    const float right = std::max(a, b) + ballRadius;
    const float hazardLeft = h.center.x - h.halfExtentXZ.x;
    const float hazardRight = h.center.x + h.halfExtentXZ.x;
    if (right < hazardLeft) return hazardLeft - right;
    if (left > hazardRight) return left - hazardRight;
    return -std::min(right - hazardLeft, hazardRight - left);  // overlapping: how deep
}

float AutoplayBot::ChooseLane(const glm::vec3& ball, float ballRadius, float forwardSpeed,
                              const std::vector<Hazard>& hazards, float laneHalfWidth) {
    float bestLane = 0.0f;
    float bestCost = 1e30f;
    for (float lane = -laneHalfWidth; lane <= laneHalfWidth + 1e-4f; lane += 0.25f) {
        float cost = 0.3f * std::abs(lane - ball.x) + 0.05f * std::abs(lane);
        for (const Hazard& h : hazards) {
            const float ahead = ball.z - h.center.z;  // the run goes towards -z
            if (ahead < -h.halfExtentXZ.y - ballRadius || ahead > kLookAheadMeters) continue;
            const float gap = PathGap(ball.x, lane, forwardSpeed, h, ahead, ballRadius);
            // Near hazards weigh most: there is still time to deal with far ones.
            if (gap < kMarginMeters)
                cost += 100.0f / (1.0f + std::max(ahead, 0.0f) / 8.0f) * (kMarginMeters - gap);
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestLane = lane;
        }
    }
    return bestLane;
}

float AutoplayBot::DragForVelocityChange(float deltaVelocityX, int directionSpeed) {
    if (directionSpeed == 0) return 0.0f;
    // One drag movement dx accelerates by -dx * directionSpeed for one step.
    return -deltaVelocityX / (static_cast<float>(directionSpeed) * engine::Time::FixedDeltaSeconds());
}

void AutoplayBot::OnCreated() {
    LevelBase::LevelCompleted.Add(this, &AutoplayBot::OnLevelCompleted);
}

void AutoplayBot::OnDestroyed() {
    LevelBase::LevelCompleted.Remove(this, &AutoplayBot::OnLevelCompleted);
}

void AutoplayBot::OnLevelCompleted(bool /*success*/) {
    ++m_levelsEnded;
    m_levelOver = true;  // hands off until the next level's ball: the result screen needs the finger
    if (levelsToPlay > 0 && m_levelsEnded >= levelsToPlay && !m_reported) {
        m_reported = true;
        if (onAllPlayed) onAllPlayed();
    }
}

void AutoplayBot::OnFrame() {
    m_shopper.CollectWinReward(GetWorld());
    SnowballMoveController* ball = FindBall();
    if (!ball) return;
    if (m_ball.Get() != ball) {
        if (m_pressed) Release();
        m_ball = ball;
        m_ballSeenSeconds = engine::Time::RealSeconds();
        m_startStep = 0;
        m_levelOver = false;
        m_shopper.StartLevel();
        m_hand.Forget();
        CollectHazards();
    }
    if (!ball->HasStarted() || m_startStep < 3) {
        StartLevel(*ball);
        return;
    }
    if (m_levelOver) {
        if (m_pressed) Release();
        return;
    }
    if (ball->IsReleased()) Steer(*ball);
}

SnowballMoveController* AutoplayBot::FindBall() {
    const GameController* game = GameController::Instance();
    LevelBase* level = game ? game->CurrentLevel() : nullptr;
    const bool levelChanged = !m_ballSearched || level != m_ballLevel.Get();
    SnowballMoveController* ball = m_ballFound.Get();
    if (!levelChanged && (ball || --m_framesToBallSearch > 0)) {
        // As the scene search did: an inactive ball is not there to play.
        return ball && ball->Object().IsActiveInHierarchy() ? ball : nullptr;
    }
    m_ballSearched = true;
    m_ballLevel = level;
    m_framesToBallSearch = kBallSearchEveryFrames;
    ball = level ? level->Object().FindInChildren<SnowballMoveController>() : nullptr;
    if (!ball) ball = GetWorld().FindFirst<SnowballMoveController>();
    m_ballFound = ball;
    return ball;
}

void AutoplayBot::StartLevel(SnowballMoveController& /*ball*/) {
    if (engine::Time::RealSeconds() - m_ballSeenSeconds < kStartDelaySeconds) return;
    if (m_startStep == 0 && m_shopper.Shop(GetWorld())) return;
    const glm::vec2 start(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.7f);
    switch (m_startStep) {
        case 0:
            if (m_pressed) Release();
            Press(start);
            break;
        case 1:
            MoveTo(start + glm::vec2(0.0f, -30.0f));  // past the drag threshold: the run starts
            break;
        default:
            MoveTo(start + glm::vec2(0.0f, -40.0f));
            break;
    }
    ++m_startStep;
}

void AutoplayBot::Steer(SnowballMoveController& ball) {
    if (!m_hand.Skill().steers) return;
    engine::RigidBody* body = ball.Get<engine::RigidBody>();
    if (!body) return;
    const glm::vec3 position = ball.GetTransform().Position();
    const float radius = 0.5f * ball.GetTransform().LocalScale().x;
    const float forward = std::abs(body->Velocity().z);
    const float halfWidth = std::max(0.0f, 7.5f - radius);
    const float chosen = ChooseLane(position, radius, forward, m_hazards, halfWidth);
    const std::optional<float> lane = m_hand.LaneToSteer(chosen, engine::Time::GameSeconds());
    if (!lane) return;  // nothing seen long enough ago to have reacted to yet
    const float wantedVelocityX = std::clamp(1.8f * (*lane - position.x), -7.0f, 7.0f);
    const float maxChange = kMaxVelocityChangePerSecond * engine::Time::DeltaSeconds();
    const float change = std::clamp(wantedVelocityX - body->Velocity().x, -maxChange, maxChange);
    const float width = static_cast<float>(std::max(1, engine::Screen::Width()));
    const float dxPixels =
        DragForVelocityChange(change, ball.GetDirectionSpeed()) * width * m_hand.DragScale();
    if (std::abs(dxPixels) < 0.5f) return;
    DragFinger(dxPixels, engine::Time::UnscaledDeltaSeconds());
}

std::vector<engine::PointerSample> AutoplayBot::PlanDrag(glm::vec2 finger, bool pressed, float dxPixels,
                                                         double handSeconds, glm::vec2 screenPixels) {
    std::vector<engine::PointerSample> samples;
    auto add = [&](engine::PointerKind kind, glm::vec2 pixels) {
        finger = pixels;
        samples.push_back({kind, 0, pixels});
    };
    const float leftEdge = screenPixels.x * 0.08f;
    const float rightEdge = screenPixels.x * 0.92f;
    // Each pass presses or lifts, which costs hand time, or moves and ends: the loop ends.
    while (handSeconds > kHandSlackSeconds) {
        if (!pressed) {
            add(engine::PointerKind::Down, {screenPixels.x * 0.5f, screenPixels.y * 0.7f});
            // Begins the stroke; its first movement steers by 0.
            add(engine::PointerKind::Move, finger + glm::vec2(0.0f, -20.0f));
            pressed = true;
            handSeconds -= kPressSeconds;
            continue;
        }
        const float next = finger.x + dxPixels;
        if (next >= leftEdge && next <= rightEdge) {
            add(engine::PointerKind::Move, {next, finger.y});
            break;
        }
        // Out of room. With time to put the finger down again this frame, use the room left
        // first; otherwise the stroke ends here and the move waits for a fresh one.
        if (handSeconds > kLiftSeconds + kPressSeconds + kHandSlackSeconds) {
            const float edge = std::clamp(next, leftEdge, rightEdge);
            dxPixels -= edge - finger.x;
            add(engine::PointerKind::Move, {edge, finger.y});
        }
        add(engine::PointerKind::Up, finger);
        pressed = false;
        handSeconds -= kLiftSeconds;
    }
    return samples;
}

void AutoplayBot::DragFinger(float dxPixels, double handSeconds) {
    const glm::vec2 screen(static_cast<float>(std::max(1, engine::Screen::Width())),
                           static_cast<float>(engine::Screen::Height()));
    for (const engine::PointerSample& sample : PlanDrag(m_finger, m_pressed, dxPixels, handSeconds, screen)) {
        switch (sample.kind) {
            case engine::PointerKind::Down:
                Press(sample.windowPixels);
                break;
            case engine::PointerKind::Move:
                MoveTo(sample.windowPixels);
                break;
            case engine::PointerKind::Up:
                Release();
                break;
        }
    }
}

void AutoplayBot::CollectHazards() {
    m_hazards.clear();
    for (engine::Collider* collider : GetWorld().FindAll<engine::Collider>()) {
        if (!collider->IsTrigger() || !IsHazardTag(collider->Object())) continue;
        const engine::Transform& t = collider->GetTransform();
        const glm::vec3 scale = t.LossyScale();
        Hazard h;
        h.center = t.TransformPoint(collider->Center());
        const glm::vec3 half = collider->Shape() == engine::ColliderShape::Box
                                   ? collider->Size() * 0.5f * scale
                                   : glm::vec3(collider->Radius()) * scale;
        h.halfExtentXZ = {std::abs(half.x), std::abs(half.z)};
        h.tag = collider->Object().Tag();
        m_hazards.push_back(h);
    }
    // Where the hazards are, so a report can mark them along the run.
    nlohmann::json list = nlohmann::json::array();
    for (const Hazard& h : m_hazards) {
        list.push_back({{"tag", h.tag},
                        {"x", h.center.x},
                        {"z", h.center.z},
                        {"half_x", h.halfExtentXZ.x},
                        {"half_z", h.halfExtentXZ.y}});
    }
    engine::EventLog::Write("autoplay_hazards", {{"hazards", std::move(list)}});
}

void AutoplayBot::Press(glm::vec2 pixels) {
    m_finger = pixels;
    m_pressed = true;
    engine::PointerRouter::Of(GetWorld()).Push({engine::PointerKind::Down, 0, pixels});
    Record("down", pixels);
}

void AutoplayBot::MoveTo(glm::vec2 pixels) {
    m_finger = pixels;
    engine::PointerRouter::Of(GetWorld()).Push({engine::PointerKind::Move, 0, pixels});
    Record("move", pixels);
}

void AutoplayBot::Release() {
    m_pressed = false;
    engine::PointerRouter::Of(GetWorld()).Push({engine::PointerKind::Up, 0, m_finger});
    Record("up", m_finger);
}

void AutoplayBot::Record(const char* type, glm::vec2 pixels) {
    // In the replay file's terms, so a run the bot won can be played back as it was.
    engine::EventLog::Write("autoplay_pointer", {{"type", type}, {"x", pixels.x}, {"y", pixels.y}});
}
