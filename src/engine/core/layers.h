#pragma once
// The project's tag and physics-layer names (assets/Project.json), and layer masks.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using LayerMask = std::uint32_t;

class Layers {
public:
    static constexpr int kMaxLayers = 32;
    // Replaces the lists; layer 0 is always "Default", the tag "Untagged" always exists.
    static void Configure(std::vector<std::string> layerNames, std::vector<std::string> tags);
    static int Index(std::string_view name);  // -1 when the project has no such layer
    static const std::string& Name(int index);
    static LayerMask Mask(std::initializer_list<std::string_view> names);
    static LayerMask Mask(std::string_view name) { return Mask({name}); }
    static constexpr LayerMask kAll = 0xFFFFFFFFu;
    static bool IsTag(std::string_view tag);
    static const std::vector<std::string>& TagList();
};

}  // namespace engine
