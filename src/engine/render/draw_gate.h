#pragma once
// Whether the current frame's picture is drawn. The renderer's and the UI's render hooks
// skip their drawing while the gate is closed; everything else in the frame (physics, UI
// logic, tweens, audio, GPU work done by game code) runs as usual, so a headless run that
// closes it between screenshots plays exactly as a drawn one.
namespace engine {

class DrawGate {
public:
    bool IsOpen() const { return m_open; }      // true: this frame is drawn
    void SetOpen(bool open) { m_open = open; }  // before the frame; holds until set again

    // True when a hook given `gate` should draw: a world installed without a gate always draws.
    static bool Allows(const DrawGate* gate) { return !gate || gate->IsOpen(); }

private:
    bool m_open = true;
};

}  // namespace engine
