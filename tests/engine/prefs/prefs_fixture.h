#pragma once
// A scratch folder with an opened preference file in it, shared by the store's tests, and the
// small file helpers they use to set up damaged or unusual files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"

namespace prefs_test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Names in `dir`, sorted.
inline std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_file = m_dir / "prefs.json";
        engine::Prefs::FailSaveStepForTesting(std::nullopt);
        engine::Prefs::FailReadForTesting(std::nullopt);
        ASSERT_TRUE(engine::Prefs::Open(m_file));
    }
    void TearDown() override {
        engine::Prefs::FailSaveStepForTesting(std::nullopt);
        engine::Prefs::FailReadForTesting(std::nullopt);
        engine::Prefs::EraseAll();
        fs::remove_all(m_dir);
    }
    // Empties the scratch folder between the cases of a table.
    void ClearFolder() {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    fs::path m_dir;
    fs::path m_file;
};

}  // namespace prefs_test
