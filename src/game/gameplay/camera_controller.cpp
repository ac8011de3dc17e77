/*
 * Switches a level between its virtual cameras through a dictionary keyed by type, with the
 * current type as the only record of which one is on. Creation turns the others off and opens on
 * the start view. The follow component is fetched later, at start, and stays null without a player
 * camera.
 */
#include "game/gameplay/camera_controller.h"

#include <cstdio>

#include "engine/data/event_log.h"

void CameraController::Describe(engine::Describer<CameraController>& d) {
    d.Field("_cameraDictionary", &CameraController::_cameraDictionary);
}

void CameraController::OnCreated() {
    _instance = this;
    // A level file may leave several cameras enabled; the level still opens on one view only.
    for (auto& [type, camera] : _cameraDictionary)
        if (camera && type != _currentCamera) camera->SetEnabled(false);
    // The loop spared the initial current type, Player; this call turns it off.
    ChangeCamera(CameraType::Start);
}

void CameraController::OnStarted() {
    engine::VirtualCamera* player = CameraOf(CameraType::Player);
    PlayerCameraFollow = player ? player->GetCameraComponent<engine::CameraFollow>() : nullptr;
}

void CameraController::ChangeCamera(CameraType cameraType) {
    // Off before on, so choosing the current type again leaves its camera enabled.
    if (engine::VirtualCamera* current = CameraOf(_currentCamera)) current->SetEnabled(false);
    _currentCamera = cameraType;
    if (engine::VirtualCamera* next = CameraOf(cameraType)) next->SetEnabled(true);
    engine::EventLog::Write("camera_changed", {{"camera", CameraTypeName(cameraType)}});
}

engine::VirtualCamera* CameraController::CameraOf(CameraType cameraType) const {
    const auto it = _cameraDictionary.find(cameraType);
    if (it == _cameraDictionary.end()) {
        // A level missing a camera keeps playing on the cameras it has.
        std::fprintf(stderr, "%s: CameraController._cameraDictionary: no camera for %s\n",
                     Object().Path().c_str(), CameraTypeName(cameraType));
        return nullptr;
    }
    return it->second.Get();
}
