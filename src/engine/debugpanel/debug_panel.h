#pragma once
// The in-game debug panel's options registry: actions and int / float / bool
// properties, each under a category, that testers read and change while playing.
// Responsible for: the entries in the order they were added, the labels shown for
// them ("CompleteSuccess" shows as "Complete Success"), and whether the panel is shown.
// DebugPanelView draws it; this class knows nothing of drawing, so it is tested alone.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class DebugPanel {
public:
    enum class Kind { Action, Int, Float, Bool };
    struct Entry {
        std::string category;
        std::string name;   // the member name the entry was registered under
        std::string label;  // LabelFromName(name)
        Kind kind = Kind::Action;
        std::function<void()> action;
        std::function<int()> getInt;
        std::function<void(int)> setInt;
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<bool()> getBool;
        std::function<void(bool)> setBool;
    };

    static DebugPanel& Instance();  // the panel of the running game

    // Each Add puts an entry at the end of its category; an entry with the same category and name is
    // replaced.
    void AddAction(std::string category, std::string name, std::function<void()> action);
    void AddInt(std::string category, std::string name, std::function<int()> get,
                std::function<void(int)> set);
    void AddFloat(std::string category, std::string name, std::function<float()> get,
                  std::function<void(float)> set);
    void AddBool(std::string category, std::string name, std::function<bool()> get,
                 std::function<void(bool)> set);
    bool Remove(std::string_view category, std::string_view name);  // false when there was no such entry
    void Clear();

    const std::vector<Entry>& Entries() const { return m_entries; }
    std::vector<std::string> Categories() const;  // in the order they first appeared
    const Entry* Find(std::string_view category, std::string_view name) const;
    // Runs an action as a press on the panel would, raising ActionInvoked; false when there is none.
    bool Invoke(std::string_view category, std::string_view name);

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible);
    void Toggle() { SetVisible(!m_visible); }

    // "CompleteSuccess" -> "Complete Success", "_levelCount" -> "Level Count", "HTTPServer" -> "HTTP Server".
    static std::string LabelFromName(std::string_view name);

    Event<const Entry&> ActionInvoked;  // after an action entry ran from the panel
    Event<bool> VisibilityChanged;

private:
    void Put(Entry entry);
    std::vector<Entry> m_entries;
    bool m_visible = false;
};

}  // namespace engine
