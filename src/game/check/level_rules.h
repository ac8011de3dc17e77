#pragma once
// The rules a built level must keep to be playable, checked on the live objects after a few frames:
// its root, its three cameras (each aimed at the ball), a ball on ground pieces, zones on the lane,
// a finish line the ball can roll to past a zone that brings in the end view, and a lane that
// hazards never close from side to side.
#include <string>
#include <vector>

namespace engine {
class CheckReport;
class SceneObject;
}  // namespace engine

class CameraController;
class LaneMap;

class LevelRules {
public:
    // Reports every broken rule of the level built from `file` under `levelRoot`.
    static void Check(const std::string& file, const engine::SceneObject& levelRoot,
                      engine::CheckReport& report);

    // The zone tags the ball reacts to, and the ones among them that shrink it (hazards).
    static const std::vector<std::string>& ZoneTags();
    static const std::vector<std::string>& HazardTags();

private:
    static void CheckRoot(const std::string& file, const engine::SceneObject& root,
                          engine::CheckReport& report);
    static void CheckCameras(const std::string& file, const engine::SceneObject& root,
                             engine::CheckReport& report);
    static void CheckCameraAims(const std::string& file, const CameraController& cameras,
                                const engine::SceneObject& root, engine::CheckReport& report);
    static void CheckZones(const std::string& file, const LaneMap& lane, engine::CheckReport& report);
    static void CheckRoute(const std::string& file, const engine::SceneObject& root, const LaneMap& lane,
                           engine::CheckReport& report);
    // The end view comes in only at an EndCam zone on the way from the ball (at z `start`) to
    // the finish line (whose top is at z `finishTop`).
    static void CheckEndView(const std::string& file, const engine::SceneObject& root, const LaneMap& lane,
                             float start, float finishTop, engine::CheckReport& report);
};
