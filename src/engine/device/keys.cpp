/*
 * Push does no more than store a sample; held keys, presses and the stick change in BeginFrame or
 * Reset. So BeginFrame has to run before the game reads keys in a frame, and answers stay the same
 * between two calls. The pad name table at the top serves the queries that tell pad buttons from
 * keyboard keys.
 */
#include "engine/device/keys.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct PadName {
    std::string_view sdl;
    const char* name;
};

// PadButtonName looks up the first column and IsPadButton searches the second, so a button added
// here is known to both.
constexpr PadName kPadNames[] = {
    {"a", "PadA"},
    {"b", "PadB"},
    {"x", "PadX"},
    {"y", "PadY"},
    {"start", "PadStart"},
    {"back", "PadBack"},
    {"dpleft", "PadLeft"},
    {"dpright", "PadRight"},
    {"dpup", "PadUp"},
    {"dpdown", "PadDown"},
    {"leftshoulder", "PadL1"},
    {"rightshoulder", "PadR1"},
};

// A stick sample from a file or a driver may be anything; the game reads -1..1.
float StickAxis(float value) {
    // NaN fails both comparisons inside clamp and would come out unchanged, so it is caught first.
    // An infinite value reads as centred too, not as full tilt.
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, -1.0f, 1.0f);
}

}  // namespace

Keys& Keys::Instance() {
    static Keys keys;
    return keys;
}

void Keys::Push(KeySample sample) {
    m_queue.push_back(std::move(sample));
}

void Keys::BeginFrame() {
    m_pressed.clear();
    std::vector<KeySample> samples;
    // The swap empties the queue before any sample is applied and keeps the samples in arrival
    // order.
    samples.swap(m_queue);
    for (KeySample& sample : samples) {
        switch (sample.kind) {
            case KeySample::Kind::Down:
                // A key held already (a repeat, or a down whose up was lost) is no new press.
                if (IsHeld(sample.key)) break;
                // Copied here first, because the next line moves the string out of the sample.
                m_held.push_back(sample.key);
                m_pressed.push_back(std::move(sample.key));
                break;
            case KeySample::Kind::Up:
                // The press list is left alone: Down, Up, Down of "A" in one frame leaves "A" held
                // once and listed twice in m_pressed.
                std::erase(m_held, sample.key);
                break;
            case KeySample::Kind::Stick:
                m_stick = {StickAxis(sample.stick.x), StickAxis(sample.stick.y)};
                break;
        }
    }
}

void Keys::Reset() {
    m_queue.clear();
    m_held.clear();
    m_pressed.clear();
    m_stick = glm::vec2(0.0f);
}

bool Keys::IsHeld(std::string_view key) const {
    return std::find(m_held.begin(), m_held.end(), key) != m_held.end();
}

std::vector<std::string> Keys::HeldKeyboardKeys() const {
    std::vector<std::string> keys;
    for (const std::string& key : m_held) {
        if (!IsPadButton(key)) keys.push_back(key);
    }
    return keys;
}

bool Keys::WasPressed(std::string_view key) const {
    return std::find(m_pressed.begin(), m_pressed.end(), key) != m_pressed.end();
}

std::string Keys::PadButtonName(std::string_view sdlButton) {
    for (const PadName& pad : kPadNames) {
        if (pad.sdl == sdlButton) return pad.name;
    }
    return {};
}

bool Keys::IsPadButton(std::string_view name) {
    return std::any_of(std::begin(kPadNames), std::end(kPadNames),
                       [&](const PadName& pad) { return name == pad.name; });
}

}  // namespace engine
