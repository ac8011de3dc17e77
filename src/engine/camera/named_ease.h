#pragma once
// An ease written by name in a data file ("InOutSine"); reading an unknown name fails
// with the file, object and field, so a typo in a scene never falls back silently.
#include "engine/data/type_description.h"
#include "engine/tween/ease.h"

namespace engine {

struct NamedEase {
    Ease value = Ease::InOutSine;
};

template <>
struct FieldTraits<NamedEase> {
    static void Read(const nlohmann::json& j, NamedEase& out, ReadContext& ctx) {
        const auto ease = j.is_string() ? EaseFromName(j.get<std::string>()) : std::nullopt;
        if (!ease) ctx.Fail("expected the name of an ease such as \"Linear\" or \"InOutSine\"", j);
        out.value = *ease;
    }
};

}  // namespace engine
