#pragma once
// A map that designers fill in a data file as two parallel lists, `keyData` and
// `valueData`; the loader rebuilds the map from them once references have resolved.
// Each use is a named nested class with fixed types (e.g. CanvasController::Panels).
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

template <class K, class V>
class SerializedDictionary : public std::unordered_map<K, V> {
public:
    std::vector<K> keyData;    // stored form: the keys, parallel to valueData
    std::vector<V> valueData;  // stored form: the values

    // Rebuilds the map from the lists; a surplus in the longer list is ignored and a
    // repeated key takes the later value.
    void OnAfterDeserialize() {
        this->clear();
        const std::size_t count = std::min(keyData.size(), valueData.size());
        for (std::size_t i = 0; i < count; ++i) this->insert_or_assign(keyData[i], valueData[i]);
    }

    // Writes the map back into the lists, in the map's enumeration order.
    void OnBeforeSerialize() {
        keyData.clear();
        valueData.clear();
        for (const auto& [key, value] : *this) {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }
};
