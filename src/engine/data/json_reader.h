#pragma once
// Turns the text of a data file into JSON, refusing what the loaders must never see: syntax
// errors, numbers beyond a double, keys given twice in one object and nesting too deep to walk.
// Every file the game reads as JSON goes through here, so each refusal is worded once.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class JsonReader {
public:
    // Shipped files nest at most 16 levels; far deeper is a broken or hostile file whose
    // tree would overflow the stack of every recursive walk (copying, printing, loading).
    static constexpr std::size_t kMaxDepth = 256;

    // Parses `text`; throws DataError naming `file` and, where the parser knows them, the line,
    // the column and the place in the document ("/objects/0/components/1").
    static nlohmann::json Parse(const std::string& text, const std::string& file);
};

}  // namespace engine
