/*
 * Keeps a flat list of debug entries, each holding the callbacks that run an action or read and
 * write a value. The Add methods fill in an entry for their kind and hand it to Put, which keeps
 * each category's entries adjacent and each category and name pair unique. Categories and Find
 * rely on that layout, and Invoke runs an action through Find. Changes of visibility and invoked
 * actions are announced through events.
 */
#include "engine/debugpanel/debug_panel.h"

#include <cctype>

namespace engine {

DebugPanel& DebugPanel::Instance() {
    static DebugPanel panel;
    return panel;
}

// A replaced entry keeps its position in the list, so registering it again does not reorder the
// panel.
void DebugPanel::Put(Entry entry) {
    entry.label = LabelFromName(entry.name);
    for (auto& existing : m_entries) {
        if (existing.category == entry.category && existing.name == entry.name) {
            existing = std::move(entry);
            return;
        }
    }
    // Keep a category's entries together even when another category was added in between.
    auto insertAt = m_entries.end();
    // Ends one past the last entry of the same category, or at the end of the list for a new one.
    // With A1, B1 stored, adding A2 gives A1, A2, B1.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->category == entry.category) insertAt = it + 1;
    m_entries.insert(insertAt, std::move(entry));
}

void DebugPanel::AddAction(std::string category, std::string name, std::function<void()> action) {
    Entry entry;
    entry.category = std::move(category);
    entry.name = std::move(name);
    entry.kind = Kind::Action;
    entry.action = std::move(action);
    Put(std::move(entry));
}

void DebugPanel::AddInt(std::string category, std::string name, std::function<int()> get,
                        std::function<void(int)> set) {
    Entry entry;
    entry.category = std::move(category);
    entry.name = std::move(name);
    entry.kind = Kind::Int;
    entry.getInt = std::move(get);
    entry.setInt = std::move(set);
    Put(std::move(entry));
}

void DebugPanel::AddFloat(std::string category, std::string name, std::function<float()> get,
                          std::function<void(float)> set) {
    Entry entry;
    entry.category = std::move(category);
    entry.name = std::move(name);
    entry.kind = Kind::Float;
    entry.getFloat = std::move(get);
    entry.setFloat = std::move(set);
    Put(std::move(entry));
}

void DebugPanel::AddBool(std::string category, std::string name, std::function<bool()> get,
                         std::function<void(bool)> set) {
    Entry entry;
    entry.category = std::move(category);
    entry.name = std::move(name);
    entry.kind = Kind::Bool;
    entry.getBool = std::move(get);
    entry.setBool = std::move(set);
    Put(std::move(entry));
}

bool DebugPanel::Remove(std::string_view category, std::string_view name) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->category == category && it->name == name) {
            m_entries.erase(it);
            // Returning at once matters, as the erase invalidates the iterator; Put guarantees
            // there is no second match.
            return true;
        }
    }
    return false;
}

void DebugPanel::Clear() {
    m_entries.clear();
}

// Comparing with the last name alone is enough because Put keeps a category's entries adjacent.
std::vector<std::string> DebugPanel::Categories() const {
    std::vector<std::string> out;
    for (const auto& entry : m_entries)
        if (out.empty() || out.back() != entry.category) out.push_back(entry.category);
    return out;
}

// The pointer leads into the entry vector, so adding, removing or clearing entries can leave it
// dangling.
const DebugPanel::Entry* DebugPanel::Find(std::string_view category, std::string_view name) const {
    for (const auto& entry : m_entries)
        if (entry.category == category && entry.name == name) return &entry;
    return nullptr;
}

bool DebugPanel::Invoke(std::string_view category, std::string_view name) {
    const Entry* entry = Find(category, name);
    if (!entry || entry->kind != Kind::Action || !entry->action) return false;
    // Without the copy, an action that adds or removes entries could destroy the function while it
    // runs and leave the event with a dead reference.
    const Entry copy = *entry;  // the action may change the registry
    copy.action();
    ActionInvoked.Raise(copy);
    return true;
}

void DebugPanel::SetVisible(bool visible) {
    // Setting the current state again raises no event. On a real change the new state is stored
    // first, so handlers that ask IsVisible see it.
    if (m_visible == visible) return;
    m_visible = visible;
    VisibilityChanged.Raise(visible);
}

std::string DebugPanel::LabelFromName(std::string_view name) {
    // The character functions are undefined for negative values other than EOF, which a plain char
    // may hold, hence the cast to unsigned char.
    const auto isUpper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    const auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Separators become one space, and leading ones vanish: "_levelCount" starts its label at
        // the "l".
        if (c == '_' || c == ' ') {
            if (!label.empty() && label.back() != ' ') label += ' ';
            continue;
        }
        // At either end of the name the neighbour is '\0', which counts as neither letter nor
        // digit.
        const char prev = i > 0 ? name[i - 1] : '\0';
        const char next = i + 1 < name.size() ? name[i + 1] : '\0';
        // A capital starts a word after a lowercase letter or digit, or when it ends a run of
        // capitals: in "HTTPServer" the "S" follows "P" and precedes "e". A digit starts one only
        // after a non-digit, so "Level10" becomes "Level 10".
        const bool wordStart =
            !label.empty() && label.back() != ' ' &&
            ((isUpper(c) && (isLower(prev) || isDigit(prev) || (isUpper(prev) && isLower(next)))) ||
             (isDigit(c) && !isDigit(prev)));
        if (wordStart) label += ' ';
        // Only the first letter of a word is raised and the others keep their case, so "max_speed"
        // becomes "Max Speed".
        label += label.empty() || label.back() == ' '
                     ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                     : c;
    }
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

}  // namespace engine
