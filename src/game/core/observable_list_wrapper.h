#pragma once
// Keeps an ObservableList in the preference store as its JSON text under one key,
// rewriting the whole text on every change of the live list.
// Responsible for: the one load at construction (with a repair of a damaged text that
// keeps every skin index it can still read), and the write after each change.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/prefs/prefs.h"
#include "game/core/observable_list.h"

template <class T>
class ObservableListWrapper {
public:
    // Loads the list stored under `stringKey`, or adopts `defaultValue` when none is stored.
    // Writes nothing: a default reaches the store with its first change.
    ObservableListWrapper(::ObservableList<T> defaultValue, std::string stringKey)
        : ObservableList(std::move(defaultValue)), _stringKey(std::move(stringKey)) {
        if (engine::Prefs::Contains(_stringKey)) Load();
        _value = ObservableList.ToJson();
        _subscription = ObservableList.SubscribeChanged([this] { OnObservableListChanged(); });
    }
    ObservableListWrapper(const ObservableListWrapper&) = delete;
    ObservableListWrapper& operator=(const ObservableListWrapper&) = delete;
    ~ObservableListWrapper() { ObservableList.UnsubscribeChanged(_subscription); }

    const std::string& Value() const { return _value; }    // the text last written or loaded
    ::ObservableList<T>& Get() { return ObservableList; }  // the live list
    // Stores `value` and makes the live list take its elements (the change handler writes again).
    void Set(const ::ObservableList<T>& value) {
        _value = value.ToJson();
        engine::Prefs::WriteString(_stringKey, _value);
        ObservableList.SetList(value.CurrentList);
    }

    ::ObservableList<T> ObservableList;  // the live list

private:
    void OnObservableListChanged() {
        _value = ObservableList.ToJson();
        engine::Prefs::WriteString(_stringKey, _value);
    }

    // A text that is not the stored form is repaired, never dropped: the store keeps it
    // until the next change, and the live list holds what could be read from it.
    void Load() {
        const std::string text = engine::Prefs::ReadString(_stringKey, "");
        if (auto parsed = ParseStoredForm(text)) {
            ObservableList.CurrentList = std::move(*parsed);
            return;
        }
        // The defaults (skin 1) stay owned whatever the text held.
        std::vector<T> repaired;
        const std::vector<T> salvaged = Salvage(text);
        for (const T& item : ObservableList.CurrentList) {
            if (std::find(salvaged.begin(), salvaged.end(), item) == salvaged.end()) repaired.push_back(item);
        }
        repaired.insert(repaired.end(), salvaged.begin(), salvaged.end());
        ObservableList.CurrentList = std::move(repaired);
        std::cerr << "preferences: \"" << _stringKey << "\": expected {\"CurrentList\":[...]}, got \"" << text
                  << "\"; continuing with " << ObservableList.ToJson() << "\n";
    }

    static std::optional<std::vector<T>> ParseStoredForm(const std::string& text) {
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("CurrentList") || !j["CurrentList"].is_array())
            return std::nullopt;
        std::vector<T> items;
        for (const nlohmann::json& element : j["CurrentList"]) {
            auto item = ParseElement(element);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return items;
    }

    // One element of exactly the list's type: an integer that fits, never a rounded float.
    static std::optional<T> ParseElement(const nlohmann::json& element) {
        if constexpr (std::is_integral_v<T>) {
            if (element.is_number_integer() && !element.is_number_unsigned()) {
                const auto value = element.get<std::int64_t>();
                if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                    return std::nullopt;
                return static_cast<T>(value);
            }
            if (element.is_number_unsigned()) {
                const auto value = element.get<std::uint64_t>();
                if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
                return static_cast<T>(value);
            }
            return std::nullopt;
        } else {
            try {
                return element.get<T>();
            } catch (const nlohmann::json::exception&) {
                return std::nullopt;
            }
        }
    }

    // Every unsigned whole number in the text, in order and once each (a cut-off write keeps its
    // front); element types other than integers cannot be read back from a damaged text.
    static std::vector<T> Salvage(const std::string& text) {
        std::vector<T> out;
        if constexpr (std::is_integral_v<T>) {
            for (std::size_t i = 0; i < text.size();) {
                if (!IsDigit(text[i])) {
                    ++i;
                    continue;
                }
                std::size_t end = i;
                while (end < text.size() && IsDigit(text[end])) ++end;
                // A number too long for the type is noise, not a skin index.
                const std::string digits = text.substr(i, end - i);
                if (digits.size() <= 18) {
                    const long long value = std::stoll(digits);
                    if (value <= static_cast<long long>(std::numeric_limits<T>::max())) {
                        const T item = static_cast<T>(value);
                        if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
                    }
                }
                i = end;
            }
        }
        return out;
    }

    static bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

    std::string _value;
    const std::string _stringKey;
    typename ::ObservableList<T>::Handle _subscription = 0;
};
