#pragma once
// The kinds of objects the pool keeps; the numbers are the keys stored in the scene.
#include <cstdint>

enum class PoolObjectType : std::int32_t {
    CurrencyIcon = 0,
    FeverSound = 1,
    HockeyPerson = 2,
    WinSound = 3,
};
