/*
 * Inspects the live objects of one built level and reports what would keep a player from finishing
 * it or seeing it properly. The rules for the root and the cameras read the object tree; a LaneMap
 * built once from that tree then serves the rules for zones and route. A rule that returns early
 * does not stop the others, and where two would report the same fault, one of them stays silent.
 * The route is sampled from the ball downhill, so z falls along the walk and the "top" of a
 * stretch is its largest z.
 */
#include "game/check/level_rules.h"

#include <cstdio>
#include <set>

#include "engine/camera/virtual_camera.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/data/check_report.h"
#include "engine/physics/collider.h"
#include "game/check/lane_map.h"
#include "game/flow/level_base.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_end_controller.h"
#include "game/gameplay/game_end_finish_trigger_behaviour.h"
#include "game/gameplay/snowball_move_controller.h"
#include "game/gameplay/tracks/track_skin_behaviour.h"
#include "game/gameplay/tracks/track_skin_behaviour_plane.h"

namespace {

// snprintf cuts an overlong number short instead of writing past the buffer; 12.34 becomes "12.3".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string SpanText(const LaneMap::Span& span) {
    return Number(span.min) + ".." + Number(span.max);
}

// A run of samples along the run where a rule fails, from its uphill to its downhill end.
struct Stretch {
    // z of the first failing sample, which later samples leave as it is.
    float top = 0.0f;
    std::set<std::string> hazards;  // the hazards over it, by path, in name order
    std::string firstHazard;        // the uphill-most one, which the message is filed under
};

bool HasRoomFor(const std::vector<LaneMap::Span>& spans, float width) {
    for (const LaneMap::Span& s : spans)
        if (s.Width() >= width) return true;
    return false;
}

// A ground piece is snow the ball rolls on and paints: the game skips a level without one.
bool HasGroundPiece(const engine::SceneObject& root) {
    const int ground = engine::Layers::Index("Ground");
    for (const engine::Collider* collider : root.FindAllInChildren<engine::Collider>(true)) {
        const engine::SceneObject& piece = collider->Object();
        // Passes over what does not count as lane: triggers, other layers, and whatever sits under
        // a GameEndController, the finish area.
        if (collider->IsTrigger() || piece.Layer() != ground || piece.FindInParents<GameEndController>())
            continue;
        if (piece.Get<TrackSkinBehaviourPlane>() || piece.Get<TrackSkinBehaviour>()) return true;
    }
    return false;
}

// A zone over a stretch of the run that has no ground at all is left to the gap's own message.
bool OverAGap(const LaneMap& lane, const LaneMap::Area& zone) {
    const std::optional<LaneMap::Span> extent = lane.GroundExtent();
    // A zone reaching past either end of the ground is off the lane, not over a gap, so it gets
    // the zone message.
    if (!extent || zone.z.min < extent->min || zone.z.max > extent->max) return false;
    // A zone from z -10 to -11 is tested at -10, -10.25, -10.5, -10.75 and -11; ground at one of
    // them means the zone lies beside the lane.
    for (float z = zone.z.max; z >= zone.z.min; z -= LaneMap::kStep)
        if (!lane.GroundAt(z).empty()) return false;
    return true;
}

}  // namespace

const std::vector<std::string>& LevelRules::ZoneTags() {
    // Built on the first call and kept, so the returned reference stays valid. "EndCam" has to be
    // in the list because CheckEndView searches the lane's zones for it.
    static const std::vector<std::string> tags{"Lava", "Fire", "Obstacle", "Ice", "Speed", "Wind", "EndCam"};
    return tags;
}

const std::vector<std::string>& LevelRules::HazardTags() {
    // These tags also stand in ZoneTags, since the lane map treats hazards as zones that block as
    // well.
    static const std::vector<std::string> tags{"Lava", "Fire", "Obstacle"};
    return tags;
}

void LevelRules::Check(const std::string& file, const engine::SceneObject& levelRoot,
                       engine::CheckReport& report) {
    CheckRoot(file, levelRoot, report);
    CheckCameras(file, levelRoot, report);
    const LaneMap lane(levelRoot, ZoneTags(), HazardTags());
    CheckZones(file, lane, report);
    CheckRoute(file, levelRoot, lane, report);
}

void LevelRules::CheckRoot(const std::string& file, const engine::SceneObject& root,
                           engine::CheckReport& report) {
    if (!root.Get<LevelBase>())
        report.Error(file, root.Path(), "LevelBase",
                     "the root object has no LevelBase: the game skips this level");
    if (!HasGroundPiece(root)) {
        report.Error(file, root.Path(), "layer",
                     "no ground piece (a solid Collider on the \"Ground\" layer with a TrackSkinBehaviour or "
                     "TrackSkinBehaviourPlane, outside the finish area): the game skips this level");
    }
}

void LevelRules::CheckCameras(const std::string& file, const engine::SceneObject& root,
                              engine::CheckReport& report) {
    const CameraController* cameras = root.FindInChildren<CameraController>(true);
    if (!cameras) {
        report.Error(file, root.Path(), "CameraController",
                     "the level has no CameraController: it has no start, player or end view");
        return;
    }
    for (const CameraType type : {CameraType::Player, CameraType::Start, CameraType::End}) {
        // The missing camera is reported here, so CheckCameraAims can pass over that type
        // silently.
        if (cameras->GetType<engine::VirtualCamera>(type)) continue;
        report.Error(file, cameras->Object().Path(), "CameraController._cameraDictionary",
                     std::string("no virtual camera for ") + CameraTypeName(type));
    }
    CheckCameraAims(file, *cameras, root, report);
}

// A view that looks elsewhere, or stays behind while the ball rolls on, shows the player an
// empty slope: every view looks at the ball, and the two that run with it follow it.
void LevelRules::CheckCameraAims(const std::string& file, const CameraController& cameras,
                                 const engine::SceneObject& root, engine::CheckReport& report) {
    const SnowballMoveController* ball = root.FindInChildren<SnowballMoveController>(true);
    if (!ball) return;  // the route check says so
    const engine::SceneObject* ballObject = &ball->Object();
    for (const CameraType type : {CameraType::Player, CameraType::Start, CameraType::End}) {
        const engine::VirtualCamera* camera = cameras.GetType<engine::VirtualCamera>(type);
        if (!camera) continue;
        const std::string name = CameraTypeName(type);
        // Compares the objects themselves: a camera aimed at a parent or child of the ball fails
        // too.
        if (camera->lookAt.Get() != ballObject) {
            report.Error(file, camera->Object().Path(), "VirtualCamera.lookAt",
                         "the " + name + " camera does not look at the ball (" + ballObject->Path() + ")");
        }
        if (type == CameraType::Start) continue;
        // A camera gets at most one of the two follow messages, because the missing component
        // matters only once the target is right.
        if (camera->follow.Get() != ballObject) {
            report.Error(file, camera->Object().Path(), "VirtualCamera.follow",
                         "the " + name + " camera does not follow the ball (" + ballObject->Path() +
                             "): the ball rolls out of its view");
        } else if (!camera->GetCameraComponent<engine::CameraFollow>()) {
            report.Error(file, camera->Object().Path(), "CameraFollow",
                         "the " + name + " camera follows the ball without a CameraFollow: it never moves");
        }
    }
}

void LevelRules::CheckZones(const std::string& file, const LaneMap& lane, engine::CheckReport& report) {
    for (const LaneMap::Area& zone : lane.Zones()) {
        // Partial overlap is enough: a zone may stick out over the edge of the lane.
        if (lane.Overlaps(zone) || OverAGap(lane, zone)) continue;
        report.Error(file, zone.path, "transform.position",
                     "the " + zone.tag + " zone (x " + SpanText(zone.x) + ", z " + SpanText(zone.z) +
                         ") lies outside the lane: the ball can never touch it");
    }
}

void LevelRules::CheckRoute(const std::string& file, const engine::SceneObject& root, const LaneMap& lane,
                            engine::CheckReport& report) {
    const SnowballMoveController* ball = root.FindInChildren<SnowballMoveController>(true);
    if (!ball) {
        report.Error(file, root.Path(), "SnowballMoveController", "the level has no ball");
        return;
    }
    const GameEndFinishTriggerBehaviour* finish = root.FindInChildren<GameEndFinishTriggerBehaviour>(true);
    // No finish object, an object without a collider and a collider without a shape all leave
    // finishArea empty and share one message.
    const engine::Collider* finishCollider = finish ? finish->Object().Get<engine::Collider>() : nullptr;
    const std::optional<LaneMap::Area> finishArea =
        finishCollider ? LaneMap::Bounds(*finishCollider) : std::nullopt;
    if (!finishArea) {
        report.Error(
            file, root.Path(), "GameEndFinishTriggerBehaviour",
            "the level has no finish line (a trigger Collider with a GameEndFinishTriggerBehaviour): it "
            "can never be won");
        return;
    }
    const engine::Collider* ballCollider = ball->Object().Get<engine::Collider>();
    const std::optional<LaneMap::Area> ballArea =
        ballCollider ? LaneMap::Bounds(*ballCollider) : std::nullopt;
    // The shipped ball is 1 wide; a ball without a collider is measured as one.
    const float width = ballArea ? ballArea->x.Width() : 1.0f;
    // The walk starts at the middle of the ball's collider, or at the object's position when it
    // has none.
    const float start =
        ballArea ? (ballArea->z.min + ballArea->z.max) * 0.5f : ball->Object().GetTransform().Position().z;
    // Downhill means a smaller z, so the finish line's uphill edge must lie below the start: with
    // the ball at -2, a finish from -40 to -38 passes. An equal z is refused.
    if (finishArea->z.max >= start) {
        report.Error(file, finishArea->path, "transform.position",
                     "the finish line (z " + SpanText(finishArea->z) + ") is not downhill of the ball (z " +
                         Number(start) + "): it cannot be reached");
        return;
    }
    CheckEndView(file, root, lane, start, finishArea->z.max, report);

    // Walk down the run from the ball to the finish line: the ground must carry the ball all the
    // way, and at every point hazards must leave a gap the ball fits through.
    std::optional<Stretch> gap;
    // After a sample at most one of the two is open: missing ground extends the gap and ends a
    // blocked stretch, so a hole is not also blamed on hazards.
    std::optional<Stretch> blocked;
    auto endGap = [&](float z) {
        if (!gap) return;
        // z is the first good sample after the gap, so the length is a whole number of steps. For
        // a ball 1 wide, four bad samples give 4 × 0.25 = 1 and are let pass; five give 1.25 and
        // are reported.
        if (gap->top - z > width) {
            // Filed under the ground that ends where the gap begins, the piece a designer moves.
            std::string where = root.Path();
            float nearest = 1e30f;
            // Looks for the piece whose downhill edge is closest above the gap. For a gap from
            // -10.25, pieces ending at -10 and -4 are 0.25 and 6.25 away, so the first is named; a
            // negative distance means the piece reaches further down. Without a match the root's
            // path stands.
            for (const LaneMap::Area& g : lane.Ground()) {
                const float distance = g.z.min - gap->top;
                if (distance >= 0.0f && distance < nearest) {
                    nearest = distance;
                    where = g.path;
                }
            }
            report.Error(file, where, "transform.position",
                         "no ground under the run from z " + Number(gap->top) + " to z " + Number(z) +
                             " (wider than the ball, " + Number(width) +
                             "): the finish line cannot be reached");
        }
        // Short gaps are forgotten too, so the next one starts from its own top.
        gap.reset();
    };
    // Unlike a gap, a blocked stretch has no minimum length: a single closed sample is reported.
    auto endBlocked = [&](float z) {
        if (!blocked) return;
        std::string names;
        for (const std::string& h : blocked->hazards) names += (names.empty() ? "" : ", ") + h;
        report.Error(file, blocked->firstHazard, "transform.position",
                     "hazards close the lane from side to side from z " + Number(blocked->top) + " to z " +
                         Number(z) + " (" + names + "): no gap as wide as the ball (" + Number(width) + ")");
        blocked.reset();
    };
    // Declared outside the loop because the closing calls after it need the z where the walk
    // ended.
    float z = start;
    for (; z >= finishArea->z.max; z -= LaneMap::kStep) {
        // Ground narrower than the ball counts as no ground, so a thin bridge is treated as a gap.
        const bool ground = HasRoomFor(lane.GroundAt(z), width);
        const bool free = ground && HasRoomFor(lane.FreeAt(z), width);
        if (!ground) {
            if (!gap) gap = Stretch{z, {}, {}};
        } else {
            endGap(z);
        }
        if (ground && !free) {
            if (!blocked) blocked = Stretch{z, {}, {}};
            // Gathered at every blocked sample, so hazards that take turns closing the lane are
            // all named, once each. This includes hazards that merely reach this z without closing
            // the lane by themselves.
            for (const LaneMap::Area* h : lane.HazardsAt(z)) {
                if (blocked->firstHazard.empty()) blocked->firstHazard = h->path;
                blocked->hazards.insert(h->path);
            }
        } else {
            endBlocked(z);
        }
    }
    // A stretch that lasts to the finish has met no good sample to end it, so it is ended here. z
    // is then one step past the last sample: from -2 towards a finish edge at -10.1 the last
    // sample is -10 and z is -10.25.
    endGap(z);
    endBlocked(z);
}

void LevelRules::CheckEndView(const std::string& file, const engine::SceneObject& root, const LaneMap& lane,
                              float start, float finishTop, engine::CheckReport& report) {
    for (const LaneMap::Area& zone : lane.Zones()) {
        // Overlap of two intervals: with the ball at -2 and the finish at -38, a zone from -30 to
        // -25 counts, while one from -45 to -40 lies beyond the line. Only z is compared; a zone
        // beside the lane is left to CheckZones.
        if (zone.tag == "EndCam" && zone.z.min <= start && zone.z.max >= finishTop) return;
    }
    report.Error(file, root.Path(), "EndCam",
                 "no EndCam zone between the ball (z " + Number(start) + ") and the finish line (z " +
                     Number(finishTop) + "): the end camera is never shown");
}
