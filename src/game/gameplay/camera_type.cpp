#include "game/gameplay/camera_type.h"

const char* CameraTypeName(CameraType type) {
    switch (type) {
        case CameraType::Player:
            return "Player";
        case CameraType::Start:
            return "Start";
        case CameraType::End:
            return "End";
    }
    return "Unknown";
}
