/*
 * Steps particle systems by hand through Simulate, so that emission, lifetime, fading and gravity
 * can be checked without a running frame loop. The fixture seeds the shared random generator
 * before each test and hands out systems that are stopped and empty. A test sets its system up
 * first, then starts it with Play or places particles directly with Emit, and reads the live
 * particles back.
 */
#include "engine/render/particles.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace engine {
namespace {

class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Seed(7); }
    // The system belongs to the fixture's world, so the reference holds while its object does.
    // Stop(true) discards whatever adding the component may have started, so counts begin at zero.
    // Repeated calls in one test add further objects beside the earlier ones.
    Particles& Make() {
        Particles& p = world.CreateObject("Fx").Add<Particles>();
        p.Stop(true);
        return p;
    }
    World world;
};

TEST_F(ParticlesTest, BurstEmitsAtOnceAndDiesAfterItsLifetime) {
    Particles& p = Make();
    p.SetBurst(30);
    p.SetRate(0);
    p.Play();
    EXPECT_EQ(p.LiveCount(), 30u);
    EXPECT_TRUE(p.IsPlaying());
    for (int i = 0; i < 120; ++i) p.Simulate(1.0f / 60.0f);  // two seconds; lifetime 1 ± 30 %
    EXPECT_EQ(p.LiveCount(), 0u);
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(ParticlesTest, PlayWhileEmittingDoesNotRestart) {
    Particles& p = Make();
    p.SetBurst(10);
    p.SetRate(0);
    p.SetLoop(true);
    p.Play();
    p.Play();
    p.Play();
    // Three calls to Play still give one burst of 10, not 30.
    EXPECT_EQ(p.LiveCount(), 10u);
}

TEST_F(ParticlesTest, RateEmitsOverTimeAndOnlyForTheDuration) {
    struct Case {
        bool loop;
        float seconds;
        std::size_t expected;  // rate 20/s; a system that does not loop emits for its 1 s duration
    };
    for (const Case& c : {Case{false, 0.5f, 10}, Case{false, 3.0f, 20}, Case{true, 3.0f, 60}}) {
        Particles& p = Make();
        p.SetRate(20);
        // Far longer than the 3 s simulated, so no particle dies and the live count equals the
        // number emitted.
        p.SetLifetime(100.0f);
        p.SetLoop(c.loop);
        p.Play();
        // Adding 0.5 rounds to the nearest step, as the cast alone would cut 49.99 down to 49.
        const int steps = static_cast<int>(c.seconds * 100.0f + 0.5f);
        for (int i = 0; i < steps; ++i) p.Simulate(0.01f);
        // Each step is worth 20 × 0.01 = 0.2 of a particle, so rounding in the running sum may
        // shift the last one by a step.
        EXPECT_NEAR(static_cast<double>(p.LiveCount()), static_cast<double>(c.expected), 1.0)
            << (c.loop ? "loop " : "once ") << c.seconds;
        EXPECT_EQ(p.IsEmitting(), c.loop || c.seconds < 1.0f);
    }
}

TEST_F(ParticlesTest, StopEndsEmissionAndClearRemovesParticles) {
    Particles& p = Make();
    p.SetLoop(true);
    p.SetBurst(5);
    p.Play();
    p.Stop();
    EXPECT_FALSE(p.IsEmitting());
    EXPECT_TRUE(p.IsPlaying());  // the burst still flies
    p.Simulate(0.5f);
    EXPECT_LE(p.LiveCount(), 5u);
    p.Stop(true);
    EXPECT_EQ(p.LiveCount(), 0u);
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(ParticlesTest, ParticlesFadeAndGravityBendsTheirFlight) {
    struct Case {
        float gravity;
        bool endsLower;  // launched upwards at 3 m/s for 1 s
    };
    // Gravity 1 cannot mean 1 m/s²: 3 - 0.5 would leave the particle 2.5 m up. The value has to
    // scale a stronger pull for it to end lower.
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}}) {
        Particles& p = Make();
        // Even 30 % shorter this is 1.4 s, so the particle outlives the 1 s simulated and
        // Live()[0] stays valid.
        p.SetLifetime(2.0f);
        p.SetGravity(c.gravity);
        p.Emit(1);
        const float startY = p.Live()[0].position.y;
        const float startAlpha = p.ColorOf(p.Live()[0]).a;
        for (int i = 0; i < 100; ++i) p.Simulate(0.01f);
        ASSERT_EQ(p.LiveCount(), 1u);
        EXPECT_LT(p.ColorOf(p.Live()[0]).a, startAlpha);
        EXPECT_EQ(p.Live()[0].position.y < startY, c.endsLower) << "gravity " << c.gravity;
    }
}

TEST_F(ParticlesTest, DisablingTheObjectClearsItsParticles) {
    Particles& p = Make();
    p.Emit(4);
    p.Object().SetActive(false);
    EXPECT_EQ(p.LiveCount(), 0u);
    // The disabled system must also leave the world's list of enabled ones, not just lose its
    // particles.
    const std::vector<Particles*>& enabled = Particles::EnabledIn(p.GetWorld());
    EXPECT_EQ(std::count(enabled.begin(), enabled.end(), &p), 0);
}

}  // namespace
}  // namespace engine
