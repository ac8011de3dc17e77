#pragma once
// The three views of a level; the numbers are stored in level files, so they are fixed.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/data/enum_names.h"

enum class CameraType : std::int32_t {
    Player = 0,
    Start = 1,
    End = 2,
};

// The names the event log writes and level files may use instead of the numbers.
inline constexpr engine::EnumName<CameraType> kCameraTypeNames[] = {
    {"Player", CameraType::Player}, {"Start", CameraType::Start}, {"End", CameraType::End}};
constexpr std::span<const engine::EnumName<CameraType>> EnumNamesOf(CameraType) {
    return kCameraTypeNames;
}

// The name used in the event log ("Player", "Start", "End"); NUL-terminated, as every name
// of the table is a literal.
const char* CameraTypeName(CameraType type);
