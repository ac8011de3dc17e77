/*
 * Turns a camera type into its table name, or "Unknown".
 */
#include "game/gameplay/camera_type.h"

const char* CameraTypeName(CameraType type) {
    return engine::EnumNameOf(type, "Unknown").data();
}
