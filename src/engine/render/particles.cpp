/*
 * Simulates a particle system on the CPU: each step moves and ages the live particles, removes the
 * expired ones, then emits new ones. Play and Simulate both create particles through Emit, which
 * enforces the cap. Emit draws the random variation once at birth, while ColorOf and SizeOf work
 * out the current look from age.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/enabled_list.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

float Jitter(float value, float fraction) {
    return value * (1.0f + Random::Range(-fraction, fraction));
}

// A unit vector within `degrees` of +Y, uniform over the cap.
glm::vec3 InCone(float degrees) {
    // Equal steps of cosine cover equal areas of a sphere, so drawing the cosine evenly avoids
    // crowding at the pole. 180 degrees gives -1 and thus the whole sphere.
    const float cosMax = std::cos(glm::radians(std::clamp(degrees, 0.0f, 180.0f)));
    const float cosTheta = Random::Range(cosMax, 1.0f);
    // Rounding can push the difference just below zero, which would make the root NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Random::Range(0.0f, glm::two_pi<float>());
    return {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
}

}  // namespace

void Particles::Describe(Describer<Particles>& d) {
    d.Field("loop", &Particles::m_loop)
        .Field("playOnStart", &Particles::m_playOnStart)
        .Field("unscaledTime", &Particles::m_unscaledTime)
        .Field("duration", &Particles::m_duration)
        .Field("rate", &Particles::m_rate)
        .FieldWithin("burst", &Particles::m_burst, 0, kMaxParticleCount)
        .Field("lifetime", &Particles::m_lifetime)
        .Field("lifetimeRandom", &Particles::m_lifetimeRandom)
        .Field("speed", &Particles::m_speed)
        .Field("speedRandom", &Particles::m_speedRandom)
        .Field("spread", &Particles::m_spread)
        .Field("shapeRadius", &Particles::m_shapeRadius)
        .Field("size", &Particles::m_size)
        .Field("endSize", &Particles::m_endSize)
        .Field("sizeRandom", &Particles::m_sizeRandom)
        .Field("startColor", &Particles::m_startColor)
        .Field("endColor", &Particles::m_endColor)
        .Field("colors", &Particles::m_colors)
        .Field("gravity", &Particles::m_gravity)
        .Field("drag", &Particles::m_drag)
        .Field("spinSpeed", &Particles::m_spinSpeed)
        .FieldWithin("maxParticles", &Particles::m_maxParticles, 0, kMaxParticleCount)
        .Field("additive", &Particles::m_additive)
        .Field("square", &Particles::m_square)
        .Field("texture", &Particles::m_texture);
}

Particles::~Particles() {
    // The list holds plain pointers, so an entry left behind would dangle.
    EnabledList<Particles>::Remove(*this);
}

const std::vector<Particles*>& Particles::EnabledIn(const World& world) {
    return EnabledList<Particles>::In(world);
}

void Particles::OnEnabled() {
    EnabledList<Particles>::Add(*this);
}

void Particles::OnDisabled() {
    EnabledList<Particles>::Remove(*this);
    // A hidden system shows no leftovers when it comes back.
    m_particles.clear();
    // OnEnabled does not restart emission; after this it takes a new Play.
    m_emitting = false;
}

void Particles::OnStarted() {
    if (m_playOnStart) Play();
}

void Particles::OnFrame() {
    Simulate(m_unscaledTime ? Time::UnscaledDeltaSeconds() : Time::DeltaSeconds());
}

void Particles::Play() {
    if (m_emitting) return;
    m_emitting = true;
    m_elapsed = 0.0f;
    m_emitDebt = 0.0f;
    Emit(m_burst);
}

void Particles::Stop(bool clear) {
    m_emitting = false;
    if (clear) m_particles.clear();
}

bool Particles::IsPlaying() const {
    return m_emitting || !m_particles.empty();
}

void Particles::Emit(int count) {
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::quat rotation = t.Rotation();
    // Only the x scale is used, so a non-uniform scale does not stretch the effect; a negative one
    // becomes 0.
    const float scale = std::max(t.LossyScale().x, 0.0f);
    // Particles beyond the cap are dropped, not queued.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_maxParticles; ++i) {
        const glm::vec3 direction = rotation * InCone(m_spread);
        const glm::vec3 offset = m_shapeRadius > 0.0f
                                     ? rotation * InCone(180.0f) * Random::Range(0.0f, m_shapeRadius)
                                     : glm::vec3(0.0f);
        Particle p{};
        p.position = origin + offset * scale;
        p.velocity = direction * Jitter(m_speed, m_speedRandom) * scale;
        // The floor keeps ColorOf and SizeOf from dividing by zero when they turn age into a
        // fraction of life.
        p.lifetime = std::max(Jitter(m_lifetime, m_lifetimeRandom), 0.01f);
        p.size = Jitter(1.0f, m_sizeRandom) * scale;
        p.rotation = Random::Range(0.0f, glm::two_pi<float>());
        p.spin = glm::radians(Random::Range(-m_spinSpeed, m_spinSpeed));
        p.tint =
            m_colors.empty()
                ? Color::White()
                : m_colors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(m_colors.size())))];
        m_particles.push_back(p);
    }
}

void Particles::Simulate(float dt) {
    if (dt <= 0.0f) return;
    const glm::vec3 gravity(0.0f, -9.81f * m_gravity, 0.0f);
    // A drag of 2 over 0.1 s keeps 0.8 of the velocity. Without the floor at 0, a long step would
    // reverse it.
    const float keep = std::max(0.0f, 1.0f - m_drag * dt);
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Removing the dead before emitting frees room under the cap, and erase_if keeps the emission
    // order that Live promises.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!m_emitting) return;
    m_elapsed += dt;
    // m_elapsed already includes dt, so subtracting it gives the time before this step. With a
    // duration of 1, 0.9 s elapsed and a step of 0.25 s, only 0.1 s emits.
    const float emitTime = m_loop ? dt : std::max(0.0f, std::min(dt, m_duration - (m_elapsed - dt)));
    m_emitDebt += m_rate * emitTime;
    // Carries the fraction over so low rates still emit at short steps: 20 per second at 0.016 s
    // adds 0.32 a step, so the fourth reaches 1.28, emits one and keeps 0.28.
    const int count = static_cast<int>(m_emitDebt);
    m_emitDebt -= static_cast<float>(count);
    Emit(count);
    if (!m_loop && m_elapsed >= m_duration) m_emitting = false;
}

Color Particles::ColorOf(const Particle& p) const {
    const Color c = Color::Lerp(m_startColor, m_endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
    return {c.r * p.tint.r, c.g * p.tint.g, c.b * p.tint.b, c.a * p.tint.a};
}

float Particles::SizeOf(const Particle& p) const {
    // Halfway through life, sizes 0.3 to 0.1 give 0.2, which a p.size of 1.1 makes 0.22.
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * (m_size + (m_endSize - m_size) * t);
}

}  // namespace engine
