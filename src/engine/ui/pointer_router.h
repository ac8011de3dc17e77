#pragma once
// Turns raw pointer samples (mouse and touch, live or replayed) into notifications for the UI
// elements of one world. Samples are queued by Push and handled at the world's pointer stage;
// each world has its own router (Of(world)), so its presses end with it.
// Responsible for: finding the topmost element under a pointer (canvases by sort order,
// later siblings above earlier ones, groups that block or pass), press / release / click /
// drag begin / drag / drag end with a drag threshold, and the multi-touch switch.
//
// Order of notifications for one press: OnPointerDown; once the pointer has moved at least
// the threshold from the press, OnBeginDrag then OnDrag for that move and OnDrag for every
// later move; on release OnPointerUp, then OnPointerClick when released over the pressed
// element, then OnEndDrag when a drag had begun.
#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class World;

enum class PointerKind { Down, Move, Up };

struct PointerSample {
    PointerKind kind = PointerKind::Down;
    int finger = 0;                // 0 for the mouse; touch fingers by their platform index
    glm::vec2 windowPixels{0.0f};  // window position, origin top-left, y down
};

class PointerRouter {
public:
    explicit PointerRouter(World& world) : m_world(world) {}  // made by the world (World::Service)
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;
    static PointerRouter& Of(World& world);  // the router that the app and the replay feed for `world`

    void Push(const PointerSample& sample);  // queued until the next pointer stage
    void Process();                          // handles every queued sample in order
    void Reset();                            // forgets queued samples and presses in progress

    float DragThresholdPixels() const { return m_dragThreshold; }
    void SetDragThresholdPixels(float pixels) { m_dragThreshold = pixels; }
    // With multi-touch off only the first finger down is seen until it lifts. The switch
    // is the device's (Device::MultiTouchEnabled); these forward to it.
    bool MultiTouch() const;
    void SetMultiTouch(bool enabled);
    bool IsPressed(int finger) const { return m_presses.count(finger) != 0; }

    // The element a press at `screen` (UI world space) would go to: the topmost hit object
    // or its nearest ancestor with a pointer handler; nullptr when nothing or a blocker with
    // no handler is hit. `hit` receives the topmost hit object itself.
    static SceneObject* FindTarget(World& world, glm::vec2 screen, SceneObject** hit = nullptr);
    static SceneObject* Raycast(World& world, glm::vec2 screen);  // topmost hit object or nullptr

private:
    struct Press {
        Ref<SceneObject> target;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastDragPosition{0.0f};
        bool dragging = false;
    };
    void Handle(const PointerSample& sample);
    void HandleDown(int finger, glm::vec2 screen);
    void HandleMove(int finger, glm::vec2 screen);
    void HandleUp(int finger, glm::vec2 screen);
    bool Accepts(int finger, PointerKind kind);

    World& m_world;
    std::vector<PointerSample> m_queue;
    std::map<int, Press> m_presses;
    float m_dragThreshold = 10.0f;
    int m_primaryFinger = -1;  // with multi-touch off: the finger being followed
};

}  // namespace engine
