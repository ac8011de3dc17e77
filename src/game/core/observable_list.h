#pragma once
// A list that announces every change, so that its stored copy can be rewritten at once.
// Its stored form is {"CurrentList":[...]} with nothing else in it.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"

template <class T>
class ObservableList {
public:
    using Handle = engine::Event<>::Handle;

    std::vector<T> CurrentList;  // the elements; the only stored field

    ObservableList() = default;
    ObservableList(std::initializer_list<T> items) : CurrentList(items) {}
    // Copies take the elements only: listeners stay with the list they subscribed to.
    ObservableList(const ObservableList& other) : CurrentList(other.CurrentList) {}
    ObservableList& operator=(const ObservableList& other) {
        CurrentList = other.CurrentList;
        return *this;
    }

    // Subscribes a listener to every change; keep the handle to unsubscribe.
    Handle SubscribeChanged(std::function<void()> listener) { return m_changed.Add(std::move(listener)); }
    bool UnsubscribeChanged(Handle handle) { return m_changed.Remove(handle); }

    // Replaces the elements with `value` and announces the change.
    void SetList(std::vector<T> value) {
        CurrentList = std::move(value);
        RaiseChanged();
    }

    const T& operator[](std::size_t index) const { return CurrentList.at(index); }  // throws past the end
    // Writes the element at `index` (throws past the end) and announces the change.
    void Set(std::size_t index, T value) {
        CurrentList.at(index) = std::move(value);
        RaiseChanged();
    }
    // Position of the first equal element, or -1.
    int IndexOf(const T& item) const {
        const auto it = std::find(CurrentList.begin(), CurrentList.end(), item);
        return it == CurrentList.end() ? -1 : static_cast<int>(it - CurrentList.begin());
    }
    // Inserts before `index` (Count() appends; throws beyond) and announces the change.
    void Insert(std::size_t index, T item) {
        if (index > CurrentList.size()) throw std::out_of_range("ObservableList::Insert: index past the end");
        CurrentList.insert(CurrentList.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
        RaiseChanged();
    }
    // Removes the element at `index` (throws past the end) and announces the change.
    void RemoveAt(std::size_t index) {
        if (index >= CurrentList.size())
            throw std::out_of_range("ObservableList::RemoveAt: index past the end");
        CurrentList.erase(CurrentList.begin() + static_cast<std::ptrdiff_t>(index));
        RaiseChanged();
    }
    int Count() const { return static_cast<int>(CurrentList.size()); }  // number of elements
    bool IsReadOnly() const { return false; }                           // always writable
    // Appends and announces the change.
    void Add(T item) {
        CurrentList.push_back(std::move(item));
        RaiseChanged();
    }
    // Removes every element and announces the change, even when it was already empty.
    void Clear() {
        CurrentList.clear();
        RaiseChanged();
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }  // any equal element
    // Copies the elements into `array` from `arrayIndex` on; throws when they do not fit.
    void CopyTo(T* array, std::size_t arraySize, std::size_t arrayIndex) const {
        if (arrayIndex > arraySize || arraySize - arrayIndex < CurrentList.size())
            throw std::out_of_range("ObservableList::CopyTo: the target is too small");
        std::copy(CurrentList.begin(), CurrentList.end(), array + arrayIndex);
    }
    // Removes the first equal element; announces a change and returns true only when one was removed.
    bool Remove(const T& item) {
        const auto it = std::find(CurrentList.begin(), CurrentList.end(), item);
        if (it == CurrentList.end()) return false;
        CurrentList.erase(it);
        RaiseChanged();
        return true;
    }

    auto begin() const { return CurrentList.begin(); }  // the backing list's own iteration
    auto end() const { return CurrentList.end(); }

    // The stored form, with no whitespace: {"CurrentList":[1,4,2]}.
    std::string ToJson() const {
        nlohmann::json j = nlohmann::json::object();
        j["CurrentList"] = CurrentList;
        return j.dump();
    }

private:
    void RaiseChanged() { m_changed.Raise(); }

    engine::Event<> m_changed;  // not part of the stored form
};
