#pragma once
// The three views of a level; the numbers are stored in level files, so they are fixed.
#include <cstdint>

enum class CameraType : std::int32_t {
    Player = 0,
    Start = 1,
    End = 2,
};

// The name used in the event log ("Player", "Start", "End").
const char* CameraTypeName(CameraType type);
