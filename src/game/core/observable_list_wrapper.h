#pragma once
// Keeps an ObservableList in the preference store as its JSON text under one key,
// rewriting the whole text on every change of the live list.
// Responsible for: the one load at construction (with a repair of a damaged text that keeps
// the defaults and the skin indexes still readable inside its list, and invents none), and the
// write after each change.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/prefs/prefs.h"
#include "game/core/observable_list.h"

template <class T>
class ObservableListWrapper {
    static_assert(std::is_integral_v<T>, "stored lists hold skin indexes, which are whole numbers");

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
    // until the next change, and the live list holds the defaults (skin 1) followed by what
    // could be salvaged from it.
    void Load() {
        const std::string text = engine::Prefs::ReadString(_stringKey, "");
        SkinListReader reader;
        const bool complete = nlohmann::json::sax_parse(text, &reader);
        if (complete && reader.IsStoredForm()) {
            ObservableList.CurrentList = reader.Items();
            return;
        }
        std::vector<T> repaired;
        const std::vector<T>& salvaged = reader.Items();
        for (const T& item : ObservableList.CurrentList) {
            const bool known = std::find(salvaged.begin(), salvaged.end(), item) != salvaged.end() ||
                               std::find(repaired.begin(), repaired.end(), item) != repaired.end();
            if (!known) repaired.push_back(item);
        }
        repaired.insert(repaired.end(), salvaged.begin(), salvaged.end());
        ObservableList.CurrentList = std::move(repaired);
        constexpr std::size_t kShownChars = 80;  // a damaged text may be long; its front says enough
        const std::string shown = text.size() > kShownChars ? text.substr(0, kShownChars) + "..." : text;
        std::cerr << "preferences: \"" << _stringKey << "\": expected {\"CurrentList\":[...]}, got \""
                  << shown << "\"; continuing with " << ObservableList.ToJson() << "\n";
    }

    // Reads the text as it streams past, without building it: the elements of the root object's
    // "CurrentList" array that are skin indexes (whole numbers from 1 up that fit T), once each,
    // in order. A text cut off mid-array still gives its front. Numbers anywhere else, fractions,
    // and anything nested inside the array are never taken for skins.
    class SkinListReader : public nlohmann::json_sax<nlohmann::json> {
    public:
        // The text read so far is the stored form: an object whose only member, "CurrentList", is
        // an array of distinct indexes written as integers; after a complete parse, Items() is it.
        bool IsStoredForm() const { return _listFound && _clean; }
        const std::vector<T>& Items() const { return _items; }

        bool null() override { return Scalar(); }
        bool boolean(bool) override { return Scalar(); }
        bool number_integer(number_integer_t) override { return Scalar(); }  // only negatives arrive here
        bool number_unsigned(number_unsigned_t value) override {
            if (InList() && value <= static_cast<number_unsigned_t>(std::numeric_limits<T>::max()))
                return Take(static_cast<T>(value), true);
            return Scalar();
        }
        bool number_float(number_float_t value, const string_t&) override {
            // 2.0 still names skin 2; written that way it is not the stored form any more.
            const bool whole = std::isfinite(value) && std::trunc(value) == value && value >= 1 &&
                               value <= static_cast<number_float_t>(std::numeric_limits<T>::max());
            if (InList() && whole) return Take(static_cast<T>(value), false);
            return Scalar();
        }
        bool string(string_t&) override { return Scalar(); }
        bool binary(binary_t&) override { return Scalar(); }
        bool start_object(std::size_t) override {
            if (_depth == 0) _rootIsObject = true;
            Scalar();
            ++_depth;
            return true;
        }
        bool key(string_t& name) override {
            _nextIsList = _depth == 1 && name == "CurrentList";
            if (_depth == 1 && !_nextIsList) _clean = false;  // the stored form has no other member
            return true;
        }
        bool end_object() override {
            --_depth;
            return true;
        }
        bool start_array(std::size_t) override {
            const bool opensList = _depth == 1 && _nextIsList;
            if (opensList) _nextIsList = false;
            Scalar();
            ++_depth;
            if (opensList) {
                if (_listFound) _clean = false;  // a second "CurrentList" key
                _listFound = true;
                _inList = true;
            }
            return true;
        }
        bool end_array() override {
            --_depth;
            if (_depth == 1) _inList = false;
            return true;
        }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
            return false;  // what was read so far is kept; the text is no stored form
        }

    private:
        bool InList() const { return _inList && _depth == 2; }

        // A value that is no skin index: fine outside the list, a flaw inside it or at the root.
        bool Scalar() {
            if (_depth == 0 && !_rootIsObject) _clean = false;
            if (_depth == 1 && _nextIsList) _clean = false;  // "CurrentList" holds no array
            if (_depth >= 2 && _inList) _clean = false;
            _nextIsList = false;
            return true;
        }

        bool Take(T item, bool writtenAsInteger) {
            _nextIsList = false;
            if (item < 1 || std::find(_items.begin(), _items.end(), item) != _items.end()) {
                _clean = false;
                return true;
            }
            if (!writtenAsInteger) _clean = false;
            _items.push_back(item);
            return true;
        }

        std::vector<T> _items;
        int _depth = 0;
        bool _rootIsObject = false;
        bool _nextIsList = false;
        bool _inList = false;
        bool _listFound = false;
        bool _clean = true;
    };

    std::string _value;
    const std::string _stringKey;
    typename ::ObservableList<T>::Handle _subscription = 0;
};
