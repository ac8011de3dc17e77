#pragma once
// The world's clocks: scaled game time (frozen at scale 0), unscaled real time, the
// fixed physics step, the frame counter and the target frame rate. Read through the
// static accessors, which refer to the current world's clock.
#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr float kFixedStepSeconds = 0.02f;
    static constexpr float kMaxFrameSeconds = 0.1f;  // longer frames are clipped

    void BeginFrame(float realSeconds);  // called by the world at the start of a frame

    float Scale() const { return m_scale; }
    void SetScale(float scale);
    float DeltaSeconds() const { return m_inPhysicsStep ? kFixedStepSeconds : m_delta; }
    float UnscaledDeltaSeconds() const { return m_unscaledDelta; }
    double GameSeconds() const { return m_gameSeconds; }
    double RealSeconds() const { return m_realSeconds; }
    std::uint64_t FrameCount() const { return m_frameCount; }
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    bool InPhysicsStep() const { return m_inPhysicsStep; }

    void SetInPhysicsStep(bool inStep) { m_inPhysicsStep = inStep; }
    void AdvancePhysics(double seconds) { m_physicsSeconds += seconds; }
    double PhysicsSeconds() const { return m_physicsSeconds; }

private:
    float m_scale = 1.0f;
    float m_delta = 0.0f;
    float m_unscaledDelta = 0.0f;
    double m_gameSeconds = 0.0;
    double m_realSeconds = 0.0;
    double m_physicsSeconds = 0.0;
    std::uint64_t m_frameCount = 0;
    int m_targetFrameRate = 60;
    bool m_inPhysicsStep = false;
};

// Static views of the current world's clock, for game code.
struct Time {
    static float Scale();
    static void SetScale(float scale);
    static float DeltaSeconds();  // the fixed step inside OnPhysicsStep
    static float UnscaledDeltaSeconds();
    static float FixedDeltaSeconds() { return Clock::kFixedStepSeconds; }
    static double GameSeconds();
    static double RealSeconds();
    static std::uint64_t FrameCount();
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
};

}  // namespace engine
