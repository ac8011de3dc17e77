#pragma once
// The one table form for the names of an enumeration: data files read a value by its name
// ("Center", "additive") or, where the field allows it, by its number, and logs and messages
// write the same name back, so reading and writing can never disagree.
//
//   constexpr engine::EnumName<PanelType> kPanelTypeNames[] = {{"Game", PanelType::Game}, ...};
//   constexpr std::span<const engine::EnumName<PanelType>> EnumNamesOf(PanelType) { return kPanelTypeNames; }
//
// An enumeration that declares `EnumNamesOf` next to it (found by argument-dependent lookup) is
// read by name or number wherever it is a field, a list entry or a dictionary key.
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/data/json_number.h"

namespace engine {

class ReadContext;

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

// A table built at the call site (a braced list of {name, value} pairs).
template <class E>
using EnumNames = std::vector<EnumName<E>>;

// Whether a data file may also give the value as its number (scenes store enumerations as
// numbers; small hand-written files such as materials take names only).
enum class EnumNumbers { Accepted, Refused };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNamesOf(e) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

// The value called `name`, or nothing; names are case-sensitive.
template <class E>
constexpr std::optional<E> EnumFromName(std::span<const EnumName<std::type_identity_t<E>>> names,
                                        std::string_view name) {
    for (const auto& entry : names) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// The name of `value`, or `fallback` for a value the table does not list.
template <class E>
constexpr std::string_view EnumNameOf(std::span<const EnumName<std::type_identity_t<E>>> names, E value,
                                      std::string_view fallback = "?") {
    for (const auto& entry : names) {
        if (entry.value == value) return entry.name;
    }
    return fallback;
}

// The name of a value of an enumeration that declares its table.
template <NamedEnum E>
constexpr std::string_view EnumNameOf(E value, std::string_view fallback = "?") {
    return EnumNameOf<E>(EnumNamesOf(value), value, fallback);
}

// "one of A, B, C" (names as given), or "\"a\", \"b\" or \"c\"" (quoted, for files that spell words).
template <class E>
std::string EnumChoices(std::span<const EnumName<std::type_identity_t<E>>> names, bool quoted) {
    std::string text = quoted ? "" : "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) text += quoted && i + 1 == names.size() ? " or " : ", ";
        text += quoted ? "\"" + std::string(names[i].name) + "\"" : std::string(names[i].name);
    }
    return text;
}

// Fails through ctx: "expected <expected>, got <value>". Declared here so this header needs no
// more of the reading context than its name.
[[noreturn]] void FailEnumRead(const ReadContext& ctx, const std::string& expected,
                               const nlohmann::json& got);

// Sets `out` from a name in `names` or, when accepted, from the number of a listed value;
// fails through ctx with the accepted names otherwise.
template <class E>
void ReadEnum(const nlohmann::json& j, E& out, const ReadContext& ctx,
              std::span<const EnumName<std::type_identity_t<E>>> names,
              EnumNumbers numbers = EnumNumbers::Accepted, bool quoted = false) {
    if (j.is_string()) {
        if (const std::optional<E> value = EnumFromName<E>(names, j.get<std::string>())) {
            out = *value;
            return;
        }
    } else if (numbers == EnumNumbers::Accepted && j.is_number_integer()) {
        if (const auto number = WholeNumber<std::underlying_type_t<E>>(j)) {
            for (const auto& entry : names) {
                if (static_cast<std::underlying_type_t<E>>(entry.value) == *number) {
                    out = entry.value;
                    return;
                }
            }
        }
    }
    FailEnumRead(ctx, "expected " + EnumChoices<E>(names, quoted), j);
}

// ReadEnum with a table written at the call site.
template <class E>
void ReadEnumByName(const nlohmann::json& j, E& out, const ReadContext& ctx, const EnumNames<E>& names) {
    ReadEnum<E>(j, out, ctx, std::span<const EnumName<E>>(names));
}

}  // namespace engine
