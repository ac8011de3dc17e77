#pragma once
// Reads an enumeration field of a data file by its name ("Center", "Radial"), or by its
// number, failing with the list of accepted names so a designer sees what to write.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/json_number.h"
#include "engine/data/type_description.h"

namespace engine {

template <class E>
using EnumNames = std::vector<std::pair<const char*, E>>;

// Sets `out` from a name in `names` or from a whole number; fails through ctx otherwise.
template <class E>
void ReadEnumByName(const nlohmann::json& j, E& out, ReadContext& ctx, const EnumNames<E>& names) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        for (const auto& [name, value] : names) {
            if (text == name) {
                out = value;
                return;
            }
        }
    } else if (const std::optional<int> whole = j.is_number_integer() ? WholeNumber<int>(j) : std::nullopt) {
        const int number = *whole;
        for (const auto& [name, value] : names) {
            if (static_cast<int>(value) == number) {
                out = value;
                return;
            }
        }
    }
    std::string expected = "expected one of";
    for (std::size_t i = 0; i < names.size(); ++i) expected += (i ? ", " : " ") + std::string(names[i].first);
    ctx.Fail(expected, j);
}

}  // namespace engine
