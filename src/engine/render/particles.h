#pragma once
// A billboard particle system: bursts and continuous emission of camera-facing quads
// with lifetime, speed, size, colours, gravity and spin (snow spray, steam, confetti).
// Responsible for: emission and simulation on game time (or real time); the renderer
// draws the live particles, sorted back to front.
//
// Particles leave along the object's up axis (+Y) within `spread` degrees, from a
// sphere of `shapeRadius`; they live in world space, so moving the emitter leaves them
// behind. Play() on a system that is already emitting changes nothing.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/data/type_description.h"
#include "engine/render/texture.h"

namespace engine {

class Particles : public Component {
public:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
        float rotation;  // radians
        float spin;      // radians per second
        Color tint;      // picked from `colors`, multiplied with the start→end colour
    };

    ~Particles() override;
    static void Describe(Describer<Particles>& d);  // every setting below, under its name without m_
    static const std::vector<Particles*>& EnabledIn(const World& world);  // the world's enabled systems

    void Play();                    // starts emitting (and emits the burst) unless already emitting
    void Stop(bool clear = false);  // stops emitting; live particles finish unless `clear`
    bool IsPlaying() const;         // emitting, or particles still alive
    bool IsEmitting() const { return m_emitting; }
    void Emit(int count);            // emits `count` particles now, playing or not
    void Simulate(float dtSeconds);  // advances by dt (OnFrame calls it with the frame's delta)

    // The particles alive now, in emission order.
    const std::vector<Particle>& Live() const { return m_particles; }
    std::size_t LiveCount() const { return m_particles.size(); }
    Color ColorOf(const Particle& p) const;         // colour now, fading over life
    float SizeOf(const Particle& p) const;          // size now, start→end over life
    bool IsAdditive() const { return m_additive; }  // adds light instead of covering (sparks, glows)
    bool IsSquare() const { return m_square; }      // hard-edged squares (confetti) instead of soft dots
    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }  // null: a soft dot or a square

    // Settings a caller may change in code.
    void SetLoop(bool loop) { m_loop = loop; }
    void SetRate(float perSecond) { m_rate = perSecond; }
    void SetBurst(int count) { m_burst = count; }
    void SetLifetime(float seconds, float randomFraction = 0.0f) {
        m_lifetime = seconds;
        m_lifetimeRandom = randomFraction;
    }
    void SetGravity(float multiplesOfEarth) { m_gravity = multiplesOfEarth; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnStarted() override;
    void OnFrame() override;

private:
    bool m_loop = false;
    bool m_playOnStart = true;
    bool m_unscaledTime = false;
    float m_duration = 1.0f;  // seconds of emission for a system that does not loop
    float m_rate = 20.0f;     // particles per second while emitting
    // Far above any shipped emitter (400 and 170 at most); a hostile count would stall a frame.
    static constexpr int kMaxParticleCount = 100000;
    int m_burst = 0;  // emitted at once on Play
    float m_lifetime = 1.0f;
    float m_lifetimeRandom = 0.3f;  // fraction of the lifetime, ±
    float m_speed = 3.0f;
    float m_speedRandom = 0.3f;  // fraction, ±
    float m_spread = 25.0f;      // degrees around the object's up axis
    float m_shapeRadius = 0.0f;
    float m_size = 0.3f;
    float m_endSize = 0.3f;
    float m_sizeRandom = 0.2f;  // fraction, ±
    Color m_startColor = Color::White();
    Color m_endColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::vector<Color> m_colors;  // one picked per particle; empty: white
    float m_gravity = 0.0f;       // multiples of 9.81 m/s² downward
    float m_drag = 0.0f;          // fraction of velocity lost per second
    float m_spinSpeed = 0.0f;     // degrees per second, random sign and amount up to this
    int m_maxParticles = 500;
    bool m_additive = false;
    bool m_square = false;
    std::shared_ptr<Texture> m_texture;

    std::vector<Particle> m_particles;
    bool m_emitting = false;
    float m_elapsed = 0.0f;
    float m_emitDebt = 0.0f;
};

}  // namespace engine
