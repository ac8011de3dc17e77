/*
 * Reads one JSON object's members through a shared ReadContext. The constructor turns away a
 * non-object or an unlisted key before a member can be read. Each failure then joins the object's
 * own path and the key into the context's field, so the message points at the exact spot. The
 * reader keeps references only, so the JSON and the context must outlive it.
 */
#include "engine/data/object_reader.h"

#include <algorithm>

namespace engine {

ObjectReader::ObjectReader(const nlohmann::json& object, ReadContext& ctx, std::string where,
                           std::initializer_list<std::string_view> known, const std::string& expectedObject)
    : m_object(object), m_ctx(ctx), m_where(std::move(where)) {
    m_ctx.field = m_where;
    if (!object.is_object()) m_ctx.Fail(expectedObject, object);
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        std::string list;
        for (const std::string_view name : known) list += (list.empty() ? "" : ", ") + std::string(name);
        Fail(it.key(), "unknown key (expected one of " + list + ")");
    }
}

const nlohmann::json& ObjectReader::Get(std::string_view key) const {
    // One shared null answers for each missing member, so the returned reference never dangles.
    static const nlohmann::json absent;
    const auto it = m_object.find(key);
    return it == m_object.end() ? absent : *it;
}

int ObjectReader::Version() const {
    if (!Has("version")) return 1;
    const nlohmann::json& value = Get("version");
    // A version given as a string or a bool yields nullopt and fails below like an out-of-range
    // one.
    const std::optional<int> version = value.is_number() ? WholeNumber<int>(value) : std::nullopt;
    if (!version || *version < 1 || *version > kNewestVersion) {
        Fail("version",
             "expected a format version from 1 to " + std::to_string(kNewestVersion) +
                 " (this game reads no other; a newer file needs a newer game)",
             value);
    }
    return *version;
}

std::string ObjectReader::FieldOf(std::string_view key) const {
    if (key.empty()) return m_where;
    // At the top of a file m_where is empty, so "version" stays "version" with no leading dot.
    return m_where.empty() ? std::string(key) : m_where + "." + std::string(key);
}

std::string ObjectReader::EntryOf(std::string_view key, std::size_t index) const {
    return FieldOf(key) + "[" + std::to_string(index) + "]";
}

void ObjectReader::Fail(std::string_view key, const std::string& expected, const nlohmann::json& got) const {
    m_ctx.field = FieldOf(key);
    m_ctx.Fail(expected, got);
}

void ObjectReader::Fail(std::string_view key, const std::string& message) const {
    m_ctx.field = FieldOf(key);
    m_ctx.Fail(message);
}

}  // namespace engine
