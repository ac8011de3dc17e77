// Physics step cost of a full finish area against the 20 ms fixed-step budget: the ball,
// 20 mesh ground pieces, 30 trigger zones and 300 people of 6 limb bodies each, first all
// standing (kinematic limbs, base trigger only), then with 100 of them fallen as ragdolls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_mesh.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"

namespace {

using namespace engine;

// Times one crowd update plus physics step per benchmark iteration and reports the mean. Each
// benchmark builds its own FinishArea, whose constructor fills the world and takes one step before
// any clock starts. Fall switches a person's base collider off, and Run reads that same flag to
// decide whom it still moves by hand, so fallen people are left to the simulation. The caller
// keeps the step number and must go on counting it up, since it sets which way people move.
struct Person {
    SceneObject* root;
    Collider* base;
    std::vector<RigidBody*> limbs;
    std::vector<Collider*> limbColliders;
};

struct FinishArea {
    World world;
    // Initialised from world, so world has to stay declared above it.
    PhysicsWorld& physics = Physics::Install(world);
    SceneObject* ball = nullptr;
    std::vector<Person> people;

    FinishArea() {
        // Built once and handed to all 20 pieces, whose centres run from z = 0 to -380, under the
        // crowd at -300 to -328.5.
        const auto groundMesh = CollisionMesh::FromMesh(*Mesh::Plane({20, 20}, 8));
        for (int i = 0; i < 20; ++i) {
            SceneObject& ground = world.CreateObject("Ground");
            ground.GetTransform().SetPosition({0, 0, -20.0f * i});
            ground.Add<Collider>().SetMesh(groundMesh);
        }
        for (int i = 0; i < 30; ++i) {
            SceneObject& zone = world.CreateObject("Snow");
            zone.GetTransform().SetPosition({(i % 3 - 1) * 6.0f, 1, -13.0f * i});
            auto& c = zone.Add<Collider>();
            c.SetBox({5, 2, 10});
            c.SetTrigger(true);
        }
        ball = &world.CreateObject("Ball");
        ball->GetTransform().SetPosition({0, 1, 0});
        ball->Add<Collider>().SetSphere(1.0f);
        ball->Add<RigidBody>().SetVelocity({0, 0, -8});
        for (int i = 0; i < 300; ++i) AddPerson(i);
        physics.Step();
    }

    void AddPerson(int i) {
        Person p;
        p.root = &world.CreateObject("Person");
        // Rows of 15, centred on x = 0: person 17 is column 2 of row 1, at x = (2 - 7) * 1.2 = -6
        // and z = -301.5.
        p.root->GetTransform().SetPosition({(i % 15 - 7) * 1.2f, 0, -300.0f - (i / 15) * 1.5f});
        p.base = &p.root->Add<Collider>();
        p.base->SetCapsule(0.35f, 1.8f);
        p.base->SetCenter({0, 0.9f, 0});
        p.base->SetTrigger(true);
        struct Limb {
            const char* name;
            glm::vec3 at;
            glm::vec3 size;
        };
        // The spine must stay first: the joints below and the push in Fall both use limb 0.
        const Limb limbs[] = {{"Spine", {0, 1.1f, 0}, {0.45f, 0.6f, 0.25f}},
                              {"Head", {0, 1.6f, 0}, {0.3f, 0.3f, 0.3f}},
                              {"ArmL", {-0.35f, 1.1f, 0}, {0.15f, 0.6f, 0.15f}},
                              {"ArmR", {0.35f, 1.1f, 0}, {0.15f, 0.6f, 0.15f}},
                              {"LegL", {-0.12f, 0.45f, 0}, {0.18f, 0.8f, 0.18f}},
                              {"LegR", {0.12f, 0.45f, 0}, {0.18f, 0.8f, 0.18f}}};
        for (const Limb& l : limbs) {
            SceneObject& limb = world.CreateObject(l.name, p.root);
            limb.GetTransform().SetLocalPosition(l.at);
            auto& c = limb.Add<Collider>();
            c.SetBox(l.size);
            c.SetEnabled(false);  // standing: only the base trigger is in the world
            auto& body = limb.Add<RigidBody>();
            body.SetKinematic(true);
            p.limbs.push_back(&body);
            p.limbColliders.push_back(&c);
        }
        // Starts at 1 because limb 0 is the hub: five joints a person, each tying a limb to the
        // spine and none to each other.
        for (std::size_t k = 1; k < p.limbs.size(); ++k) {
            auto& joint = p.limbs[k]->Object().Add<Joint>();
            joint.SetConnectedBody(p.limbs[0]);
        }
        people.push_back(std::move(p));
    }

    // Swaps the base trigger for the limb colliders, then frees the limbs. The push comes last and
    // goes to the spine alone, so the other limbs follow through their joints.
    void Fall(Person& p) {
        p.base->SetEnabled(false);
        for (Collider* c : p.limbColliders) c->SetEnabled(true);
        for (RigidBody* b : p.limbs) b->SetKinematic(false);
        p.limbs[0]->AddForce({0, 3, 4}, ForceKind::VelocityChange);
    }

    void Run(int step) {
        // Running people move every step, as their tweens would.
        for (std::size_t i = 0; i < people.size(); ++i) {
            // The limbs are children of the root, so a fallen person's root is left where it is.
            if (!people[i].base->Enabled()) continue;
            glm::vec3 p = people[i].root->GetTransform().Position();
            // Twenty steps one way, then twenty back, so nobody drifts off over a long run. Adding
            // i shifts the phase: at step 0 person 0 moves towards +x and person 20 towards -x.
            p.x += ((step + static_cast<int>(i)) % 40 < 20 ? 0.05f : -0.05f);
            people[i].root->GetTransform().SetPosition(p);
        }
        physics.Step();
    }
};

void Report(benchmark::State& state, double totalSeconds) {
    // For example, 0.5 s over 100 iterations is 5 ms a step, a quarter of the budget.
    const double ms = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms_per_step"] = ms;
    state.counters["of_20ms_budget"] = ms / 20.0;  // 1.0 uses the whole fixed step
}

void BM_StepStandingCrowd(benchmark::State& state) {
    FinishArea area;
    int step = 0;
    double total = 0.0;
    for (auto _ : state) {
        // The measured span covers moving the people as well as the physics step.
        const auto start = std::chrono::steady_clock::now();
        area.Run(step++);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, total);
}
BENCHMARK(BM_StepStandingCrowd)->Unit(benchmark::kMillisecond);

void BM_StepWithHundredRagdolls(benchmark::State& state) {
    FinishArea area;
    // Takes every third person, 0 to 297, so the ragdolls lie among 200 who still stand and move.
    for (int i = 0; i < 100; ++i) area.Fall(area.people[i * 3]);
    int step = 0;
    // These steps are untimed, and step carries on from 10 so the sway goes on unbroken.
    for (; step < 10; ++step) area.Run(step);  // the falls have begun
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        area.Run(step++);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, total);
}
BENCHMARK(BM_StepWithHundredRagdolls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
