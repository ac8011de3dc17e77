#pragma once
// The problems in data files that a load survives (say a dictionary whose key list is longer
// than its value list, or a component missing the partner it needs), each naming file, object and
// field. They are kept, so a tool or a test can list them and the shipped data can be held free of
// them; a normal run also prints each one to stderr as it happens, while a tool that lists them
// itself turns the echo off.
#include <string>
#include <vector>

namespace engine {

class DataWarnings {
public:
    static void Report(const std::string& message);  // keeps it; prints "warning: <message>" when echoed
    // A problem found by a component's own hook ("/Level/Ground", "TrackSkinBehaviour", "needs a
    // Terrain ..."): named with the file being loaded when a load runs the hook.
    static void ReportOn(const std::string& objectPath, const std::string& field, const std::string& message);
    static const std::vector<std::string>& All();  // every warning since the last Clear, in order
    static void Clear();
    // Whether Report also prints to stderr (on by default). The checker lists warnings in its own
    // report, so it turns this off for its run.
    static void SetEchoed(bool echoed);

    // Names `file` as the one being loaded while it lives (the loader holds one while a batch's
    // hooks run); scopes nest, the innermost naming the file.
    class LoadingFile {
    public:
        explicit LoadingFile(std::string file);
        ~LoadingFile();
        LoadingFile(const LoadingFile&) = delete;
        LoadingFile& operator=(const LoadingFile&) = delete;

    private:
        std::string m_previous;
    };
};

}  // namespace engine
