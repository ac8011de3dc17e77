#include "engine/data/json_reader.h"

#include <utility>
#include <vector>

#include "engine/data/data_error.h"

namespace engine {
namespace {

using nlohmann::json;

// The parser's out_of_range error for a number no double can hold (1e309).
constexpr int kNumberOverflowId = 406;
// A place deep in a refused document is shown by its first steps only.
constexpr std::size_t kShownPathSteps = 8;

// Line and column of a byte offset, for errors a designer can find.
std::pair<int, int> LineAndColumn(const std::string& text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// Builds the document from the parser's events, so that a duplicate key or a nesting limit is
// seen at the moment it is read instead of being lost (the library keeps the last duplicate).
class CheckedBuilder final : public nlohmann::json_sax<json> {
public:
    CheckedBuilder(const std::string& text, const std::string& file) : m_text(text), m_file(file) {}

    json Take() { return std::move(m_root); }

    bool null() override { return Place(nullptr); }
    bool boolean(bool value) override { return Place(value); }
    bool number_integer(number_integer_t value) override { return Place(value); }
    bool number_unsigned(number_unsigned_t value) override { return Place(value); }
    bool number_float(number_float_t value, const string_t&) override { return Place(value); }
    bool string(string_t& value) override { return Place(std::move(value)); }
    bool binary(binary_t& value) override { return Place(json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        if (m_open.back().node->contains(name)) {
            throw DataError(m_file + ": " + Pointer(m_open.size()) + ": " + name +
                            ": the key is given twice in one object (only one value could count)");
        }
        m_key = name;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override {
        if (error.id == kNumberOverflowId) {
            // The parser stands after the number; the designer looks for where it starts.
            const std::size_t start = position >= lastToken.size() ? position - lastToken.size() : 0;
            throw DataError(At(start) + ": " + NextPlace() + ": the number " + lastToken +
                            " is too large for any field");
        }
        throw DataError(At(position > 0 ? position - 1 : 0) + ": JSON syntax error");
    }

private:
    struct Frame {
        json* node;
        std::string step;  // how the parent reaches it: a key or an index
    };

    std::string At(std::size_t offset) const {
        const auto [line, column] = LineAndColumn(m_text, offset);
        return m_file + ": line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    // The step of the next value inside the innermost open container.
    std::string NextStep() const {
        const json& parent = *m_open.back().node;
        return parent.is_array() ? std::to_string(parent.size()) : m_key;
    }

    // "/objects/0/components" for the first `count` open containers (the root has no step).
    std::string Pointer(std::size_t count) const {
        std::string path;
        for (std::size_t i = 1; i < count; ++i) {
            if (i > kShownPathSteps) return path + "/...";
            path += "/" + m_open[i].step;
        }
        return path.empty() ? "/" : path;
    }

    std::string NextPlace() const {
        if (m_open.empty()) return "/";
        const std::string parent = Pointer(m_open.size());
        if (parent.ends_with("/...")) return parent;
        return (parent == "/" ? "" : parent) + "/" + NextStep();
    }

    json* Insert(json value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        json& parent = *m_open.back().node;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json& slot = parent[m_key];
        slot = std::move(value);
        return &slot;
    }

    bool Place(json value) {
        Insert(std::move(value));
        return true;
    }

    bool Open(json container) {
        if (m_open.size() >= JsonReader::kMaxDepth) {
            throw DataError(m_file + ": " + NextPlace() + ": objects and lists nest deeper than " +
                            std::to_string(JsonReader::kMaxDepth) + " levels");
        }
        std::string step = m_open.empty() ? std::string() : NextStep();
        json* node = Insert(std::move(container));
        m_open.push_back({node, std::move(step)});
        return true;
    }

    bool Close() {
        m_open.pop_back();
        return true;
    }

    const std::string& m_text;
    const std::string& m_file;
    json m_root;
    std::vector<Frame> m_open;
    std::string m_key;
};

}  // namespace

json JsonReader::Parse(const std::string& text, const std::string& file) {
    CheckedBuilder builder(text, file);
    json::sax_parse(text, &builder);
    return builder.Take();
}

}  // namespace engine
