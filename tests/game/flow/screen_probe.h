#pragma once
// A screen for tests that counts how often its Open and Close overrides and its
// enable / disable notifications run.
#include <nlohmann/json.hpp>

#include "game/flow/content_base.h"

class ScreenProbe : public ContentBase {
public:
    void Open() override {
        ++opens;
        ContentBase::Open();
    }
    void Close() override {
        ++closes;
        ContentBase::Close();
    }
    int opens = 0;
    int closes = 0;
    int enables = 0;
    int disables = 0;

protected:
    void OnEnabled() override { ++enables; }
    void OnDisabled() override { ++disables; }
};

// A canvas object whose controller maps the four panels and four pop-ups to closed probes,
// as the scene maps its screens.
inline nlohmann::json CanvasWithProbes() {
    return nlohmann::json::parse(R"({"name": "Canvas", "components": [{"type": "CanvasController",
        "_panels": {"keyData": [0, 1, 2, 3], "valueData": ["@game", "@lose", "@win", "@start"]},
        "_popUps": {"keyData": [0, 1, 2, 3], "valueData": ["@settings", "@noInternet", "@upgrade", "@skins"]}}],
     "children": [
        {"name": "Game", "id": "game", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Lose", "id": "lose", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Win", "id": "win", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Start", "id": "start", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Settings", "id": "settings", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "NoInternet", "id": "noInternet", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Upgrade", "id": "upgrade", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Skins", "id": "skins", "active": false, "components": [{"type": "ScreenProbe"}]}]})");
}
