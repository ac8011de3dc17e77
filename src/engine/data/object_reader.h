#pragma once
// Reads the members of one JSON object of a data file through a ReadContext, so every file kind
// (scenes, materials, pose clips, animator controllers, synthesised sounds, replays) reads a field
// the same way and words a problem the same way: "file: object: field: expected ..., got ...".
// Responsible for: refusing members the object does not know (a misspelt key must stop the load),
// reading a member with the field types of type_description.h, and the file's format version.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/type_description.h"

namespace engine {

class ObjectReader {
public:
    // The newest format version of every data file kind; a file without "version" is version 1.
    static constexpr int kNewestVersion = 1;

    // Fails through ctx with `expectedObject` unless `object` is a JSON object whose members are all
    // in `known`. `where` is the object's own field path ("" at the top of a file, "tracks[0]");
    // it prefixes the field of every member read. Keeps references to `object` and `ctx`.
    ObjectReader(const nlohmann::json& object, ReadContext& ctx, std::string where,
                 std::initializer_list<std::string_view> known,
                 const std::string& expectedObject = "expected an object");

    bool Has(std::string_view key) const { return m_object.contains(key); }
    // The member, or null when absent.
    const nlohmann::json& Get(std::string_view key) const;

    // Reads the member into `out` when present (leaving `out` as it is otherwise); says whether it was.
    template <class T>
    bool Read(std::string_view key, T& out) const {
        if (!Has(key)) return false;
        m_ctx.field = FieldOf(key);
        FieldTraits<T>::Read(Get(key), out, m_ctx);
        return true;
    }

    // The "version" member, 1 when absent; fails naming the file for any version this game cannot read.
    int Version() const;

    // The field path of a member ("tracks[0].keys"; "" is the object itself), and of a list entry.
    std::string FieldOf(std::string_view key) const;
    std::string EntryOf(std::string_view key, std::size_t index) const;
    const std::string& Where() const { return m_where; }
    ReadContext& Context() const { return m_ctx; }

    // "file: object: where.key: expected ..., got ..." (and the form without a value).
    [[noreturn]] void Fail(std::string_view key, const std::string& expected,
                           const nlohmann::json& got) const;
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;

private:
    const nlohmann::json& m_object;
    ReadContext& m_ctx;
    std::string m_where;
};

}  // namespace engine
