/*
 * Keeps two process-wide name lists, layers and tags, in function-local statics that start out
 * with their built-in entry. Configure swaps both lists and the lookups read what it last stored.
 * A layer's position in its list is also its bit number in a mask.
 */
#include "engine/core/layers.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}
std::vector<std::string>& TagNames() {
    static std::vector<std::string> tags{"Untagged"};
    return tags;
}

}  // namespace

void Layers::Configure(std::vector<std::string> layerNames, std::vector<std::string> tags) {
    // The insertion comes before the size cut and shifts the given names up: {"Water"} becomes
    // {"Default", "Water"}, so Water gets index 1.
    if (layerNames.empty() || layerNames.front() != "Default") layerNames.insert(layerNames.begin(), "Default");
    if (layerNames.size() > kMaxLayers) layerNames.resize(kMaxLayers);
    LayerNames() = std::move(layerNames);
    if (std::find(tags.begin(), tags.end(), "Untagged") == tags.end()) tags.insert(tags.begin(), "Untagged");
    TagNames() = std::move(tags);
}

int Layers::Index(std::string_view name) {
    const auto& names = LayerNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& Layers::Name(int index) {
    static const std::string none;
    const auto& names = LayerNames();
    if (index < 0 || index >= static_cast<int>(names.size())) return none;
    return names[index];
}

LayerMask Layers::Mask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view name : names) {
        const int index = Index(name);
        // Unknown names add no bit. Index 3 gives 1u << 3 = 8; the cap in Configure keeps the
        // shift below 32.
        if (index >= 0) mask |= (1u << index);
    }
    return mask;
}

bool Layers::IsTag(std::string_view tag) {
    const auto& tags = TagNames();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

const std::vector<std::string>& Layers::TagList() { return TagNames(); }

}  // namespace engine
