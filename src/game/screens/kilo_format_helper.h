#pragma once
// The display text of every amount the game shows: plain digits up to 9 999, then
// thousands, millions and billions abbreviated with "K", "M" and "B".
#include <string>

class KiloFormatHelper {
public:
    // "9999", "10.1K", "1.23M", "2.147B": the quotient rounded half away from zero to one,
    // two or three decimals, trailing zeros dropped; "." as the point, no separators, any
    // 32-bit value (the unit is chosen before rounding, so 999 950 reads "1000K").
    static std::string KiloFormat(int num);
};
