#pragma once
// The problems in data files that a load survives (say a dictionary whose key list is longer
// than its value list), each naming file, object and field. They are printed to stderr as they
// happen and kept, so a tool or a test can list them and the shipped data can be held free of them.
#include <string>
#include <vector>

namespace engine {

class DataWarnings {
public:
    static void Report(const std::string& message);  // prints "warning: <message>" and keeps it
    static const std::vector<std::string>& All();    // every warning since the last Clear, in order
    static void Clear();
};

}  // namespace engine
