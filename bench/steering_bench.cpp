// How the shipped ball answers the finger, measured on a run like a level's (tilted 12
// degrees, snow ground, the ball's own template values): sideways travel 0.5 s after a slide
// of 5 %, 10 % and 20 % of the screen width, how far it goes on once the finger stops, what a
// slide back leaves, and the widest drift a wind zone of the shipped template causes while
// the player drags steadily against it. The figures are units of the run (the lane is 16
// wide); each case is one simulated run on the virtual clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_event_data.h"
#include "game/game_module.h"
#include "game/gameplay/snowball_move_controller.h"

namespace {

using nlohmann::json;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kSlideSeconds = 0.25f;    // a quick flick of the thumb
constexpr float kRollInSeconds = 3.0f;    // after the release, so the ball rolls at speed
constexpr float kWindZoneZ = -130.0f;     // where Meadow has its wind: the ball at full speed
constexpr float kReactionSeconds = 0.2f;  // from the gust's first push to the counter-drag

// The game's own start-up: the project's layers, tags and collision rules, every component.
void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Resources::SetRoot(SNOWROLL_ASSETS);
    engine::LoadProject();
    engine::RegisterEngineComponents();
    RegisterGameComponents();
}

// The root object of a template with only the components that move a ball or blow it about:
// looks, sounds and tracks need a screen and change nothing here.
json PhysicalPart(const std::string& templatePath, std::initializer_list<const char*> keep) {
    json root = engine::Resources::LoadJson(templatePath)["objects"][0];
    json components = json::array();
    for (json c : root["components"]) {
        if (std::find_if(keep.begin(), keep.end(), [&](const char* t) { return c["type"] == t; }) ==
            keep.end())
            continue;
        for (auto it = c.begin(); it != c.end();) {
            const bool isEffect = it.key().rfind("_snowball", 0) == 0 || it.key() == "Materials";
            it = isEffect ? c.erase(it) : std::next(it);
        }
        components.push_back(c);
    }
    root["components"] = components;
    root.erase("children");
    return root;
}

struct RunWorld {
    engine::World world;
    engine::SceneObject* ball = nullptr;
    engine::RigidBody* body = nullptr;
    SnowballMoveController* move = nullptr;
    float x = 0.0f;  // the finger, as a share of the screen width

    explicit RunWorld(bool withWind, float windDepthScale = 1.0f) {
        RegisterOnce();
        engine::Tween::Install(world);
        json ground = {{"name", "Ground"},
                       {"tag", "Snow"},
                       {"layer", "Ground"},
                       {"transform", {{"position", {0, -0.5, -150}}}},
                       {"components",
                        {{{"type", "Collider"}, {"shape", "box"}, {"size", {60, 1, 320}}},
                         {{"type", "Collider"},
                          {"shape", "box"},
                          {"size", {60, 12, 320}},
                          {"isTrigger", true},
                          {"center", {0, 6.5, 0}}}}}};
        json ballObject = PhysicalPart(
            "Templates/Ball.json",
            {"RigidBody", "Collider", "SnowballMoveController", "SnowballScaleController", "GameControl"});
        ballObject["transform"] = {{"position", {0, 0.52, 1.0}}};
        ballObject["id"] = "ball";
        for (json& c : ballObject["components"])
            if (c["type"] == "SnowballMoveController") c["_parent"] = "@run";
        json children = json::array({ground, ballObject});
        if (withWind) {
            json wind = PhysicalPart("Templates/WindZone.json", {"Collider", "WindZoneBehaviour"});
            wind["transform"] = {{"position", {0, 0, kWindZoneZ}}, {"scale", {1, 1, windDepthScale}}};
            children.push_back(wind);
        }
        const json doc = {{"objects",
                           {{{"name", "Run"},
                             {"id", "run"},
                             {"transform", {{"rotation", {-12, 0, 0}}}},
                             {"children", children}}}}};
        engine::SceneLoader::LoadDocument(world, doc, "steering_bench.json");
        ball = world.FindObject("Snowball");
        body = ball->Get<engine::RigidBody>();
        move = ball->Get<SnowballMoveController>();
        world.Frame(kFrameSeconds);
        move->OnPointerUp();  // a tap: the push, then the release
    }
    float X() const { return ball->GetTransform().Position().x; }
    float Z() const { return ball->GetTransform().Position().z; }
    void Frames(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrameSeconds)); ++i)
            world.Frame(kFrameSeconds);
    }
    void Press() {
        x = 0.5f;
        move->OnScaledDragging({x, 0.7f});
    }
    void Lift() { move->OnDragEnd(engine::PointerEventData{}); }
    // One frame with the finger moved by `dx` of the screen width.
    void DragFrame(float dx) {
        x += dx;
        move->OnScaledDragging({x, 0.7f});
        world.Frame(kFrameSeconds);
    }
    // A slide of `share` of the screen, spread evenly over kSlideSeconds.
    void Slide(float share) {
        const int frames = static_cast<int>(std::lround(kSlideSeconds / kFrameSeconds));
        for (int i = 0; i < frames; ++i) DragFrame(share / static_cast<float>(frames));
    }
};

// The ball moves the other way from the finger (the run is seen from its foot), so a slide to
// the left of `share` moves it towards +x.
void BM_SlideTravel(benchmark::State& state) {
    const float share = static_cast<float>(state.range(0)) / 100.0f;
    float after = 0.0f;
    float onward = 0.0f;
    float back = 0.0f;
    for (auto _ : state) {
        RunWorld run(false);
        run.Frames(SnowballMoveController::kReleaseDelaySeconds + kRollInSeconds);
        const float x0 = run.X();
        run.Press();
        run.Slide(-share);
        run.Frames(0.5f - kSlideSeconds);
        after = run.X() - x0;
        run.Frames(0.5f);
        onward = run.X() - x0 - after;
        run.Slide(share);  // the same slide back
        run.Lift();
        run.Frames(0.75f);
        back = run.X() - x0;
    }
    state.counters["units_after_0.5s"] = after;
    state.counters["units_on_in_next_0.5s"] = onward;
    state.counters["units_left_after_slide_back"] = back;
}
BENCHMARK(BM_SlideTravel)->Arg(5)->Arg(10)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

// The gust blows towards +x; the player, `rate` % of the screen width a second, drags the
// finger to the right from kReactionSeconds after the ball enters the zone until it has left
// it, then lifts it (a zone deeper than the template's is the same zone stretched along the
// run). Widest drift: how far towards the bank the gust carried the ball.
void BM_WindDrift(benchmark::State& state) {
    const float rate = static_cast<float>(state.range(0)) / 100.0f;
    const float depthScale = static_cast<float>(state.range(1));
    float widest = 0.0f;
    float left = 0.0f;
    float secondsInZone = 0.0f;
    for (auto _ : state) {
        RunWorld run(true, depthScale);
        const engine::SceneObject* zone = run.world.FindObject("WindZone");
        const engine::Collider* box = zone->Get<engine::Collider>();
        run.Frames(SnowballMoveController::kReleaseDelaySeconds);
        auto inside = [&] {
            const glm::vec3 local =
                zone->GetTransform().InverseTransformPoint(run.ball->GetTransform().Position());
            const float reach =
                0.5f * box->Size().z + 0.5f * run.ball->GetTransform().LocalScale().x / depthScale;
            return std::abs(local.z - box->Center().z) < reach;
        };
        while (!inside()) run.world.Frame(kFrameSeconds);
        const float x0 = run.X();
        bool pressed = false;
        while (inside()) {
            secondsInZone += kFrameSeconds;
            if (rate > 0.0f && secondsInZone >= kReactionSeconds) {
                if (!pressed) run.Press();
                pressed = true;
                run.DragFrame(rate * kFrameSeconds);
            } else {
                run.world.Frame(kFrameSeconds);
            }
            widest = std::max(widest, run.X() - x0);
        }
        if (pressed) run.Lift();
        for (int i = 0; i < 60; ++i) {
            run.world.Frame(kFrameSeconds);
            widest = std::max(widest, run.X() - x0);
        }
        left = run.X() - x0;
    }
    state.counters["widest_drift_units"] = widest;
    state.counters["drift_left_1s_after_units"] = left;
    state.counters["seconds_in_zone"] = secondsInZone;
}
// Arguments: the counter-drag in % of the screen width a second, and the zone's depth along the
// run as a multiple of the template's.
BENCHMARK(BM_WindDrift)->ArgsProduct({{0, 25, 50}, {1, 3}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
