#pragma once
// The game's environment for the fuzz targets: every engine and game component type,
// the project's layers and tags, and a private copy of the shipped assets in a temporary
// folder, so an input can be written as a file the real loaders read and nothing of
// the repository is touched.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

class FuzzGame {
public:
    // Once per process, before the first input: registers everything and makes the copy.
    static void Start();
    static const std::filesystem::path& AssetsFolder();  // the copy (after Start); removed at exit
    // Writes the bytes under the copy (e.g. "Levels/Fuzz.json") and drops every cached
    // resource, so the next load reads this input and nothing left from the one before.
    static void WriteAsset(const std::string& relativePath, const std::uint8_t* data, std::size_t size);
    // True for a DataError, also when a component hook threw it and the world wrapped it
    // in a HookError: a bad file reported as one, whichever code found it.
    static bool IsDataError(const std::exception_ptr& error);
    // A fresh empty folder of this process for files a target writes itself.
    static std::filesystem::path ScratchFolder(const std::string& name);
};
