/*
 * Checks that physics components load from scene JSON, that bad fields are reported with their
 * place, and that jointed limbs stay together as they fall. The tests that load JSON call
 * RegisterPhysicsModule before the loader meets the physics types; the last test builds its person
 * in code instead. Joint strength is judged by geometry: a point shared by two bodies is
 * remembered in the local space of both, and the distance between its two world positions is
 * followed over many steps.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/data_error.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_module.h"
#include "physics_scene.h"

using physics_test::Scene;

namespace {

// Three limbs as a person template would write them: a torso, a head on a cone-twist
// joint and a leg on a hinge, over a ground box.
const char* kRagdoll = R"({ "objects": [
  { "name": "Ground", "transform": { "position": [0, -0.5, 0] },
    "components": [ { "type": "Collider", "shape": "box", "size": [40, 1, 40] } ] },
  { "name": "Person", "transform": { "position": [0, 3, 0] }, "children": [
    { "name": "Spine", "id": "torso",
      "components": [ { "type": "RigidBody", "mass": 3 },
                      { "type": "Collider", "shape": "box", "size": [0.6, 0.8, 0.3] } ] },
    { "name": "Head", "id": "head", "transform": { "position": [0, 0.65, 0] },
      "components": [ { "type": "RigidBody", "mass": 1 },
                      { "type": "Collider", "shape": "sphere", "radius": 0.2 },
                      { "type": "Joint", "jointType": "coneTwist", "connectedBody": "@torso",
                        "anchor": [0, -0.25, 0], "axis": [0, 1, 0], "swingLimit": 30, "twistLimit": 20 } ] },
    { "name": "LegL", "transform": { "position": [-0.15, -0.8, 0] },
      "components": [ { "type": "RigidBody", "mass": 1.5 },
                      { "type": "Collider", "shape": "capsule", "radius": 0.12, "height": 0.8 },
                      { "type": "Joint", "jointType": "hinge", "connectedBody": "@torso",
                        "anchor": [0, 0.4, 0], "axis": [1, 0, 0], "lowLimit": -60, "highLimit": 60 } ] } ] } ] })";

// One joint's point, held in the local space of both bodies. While the joint holds, both turn into
// the same world position and Gap is near zero; as the bodies drift apart it grows by that
// distance.
struct Anchor {
    engine::SceneObject* a;
    engine::SceneObject* b;
    glm::vec3 inA;
    glm::vec3 inB;
    float Gap() const {
        return glm::length(a->GetTransform().TransformPoint(inA) - b->GetTransform().TransformPoint(inB));
    }
};

TEST(Ragdoll, ThreeBodiesFallTogetherAndStayJoined) {
    engine::RegisterPhysicsModule();
    Scene s;
    engine::SceneLoader::LoadDocument(s.world, nlohmann::json::parse(kRagdoll), "ragdoll.json");
    engine::SceneObject* person = s.world.FindObject("Person");
    ASSERT_TRUE(person);
    engine::SceneObject* spine = person->FindChild("Spine");
    engine::SceneObject* head = person->FindChild("Head");
    engine::SceneObject* leg = person->FindChild("LegL");
    s.Steps(1);
    ASSERT_TRUE(head->Get<engine::Joint>()->IsConnected());
    ASSERT_TRUE(leg->Get<engine::Joint>()->IsConnected());
    std::vector<Anchor> anchors;
    // inB is worked out from where the limb's anchor lies at this moment, so the gap starts at
    // zero and later shows drift alone. The anchors repeat the values in the JSON above, so a
    // change there has to be made here too.
    for (engine::SceneObject* limb : {head, leg}) {
        const glm::vec3 anchor = limb == head ? glm::vec3(0, -0.25f, 0) : glm::vec3(0, 0.4f, 0);
        anchors.push_back(
            {limb, spine, anchor,
             spine->GetTransform().InverseTransformPoint(limb->GetTransform().TransformPoint(anchor))});
    }
    // Knock the head sideways: unjoined it would fly off.
    head->Get<engine::RigidBody>()->SetVelocity({6, 2, 0});
    // Keeps the largest gap over all 200 steps, so a joint that opens and closes again is still
    // caught.
    float worstGap = 0.0f;
    for (int i = 0; i < 200; ++i) {
        s.Steps(1);
        for (const Anchor& a : anchors) worstGap = std::max(worstGap, a.Gap());
    }
    EXPECT_LT(worstGap, 0.08f);
    // The limbs start at heights 3, 3.65 and 2.2, and the ground's top is at -0.5 + 0.5 = 0, so
    // ending between 0 and 2 means that they fell and were stopped.
    for (engine::SceneObject* limb : {spine, head, leg}) {
        const float y = limb->GetTransform().Position().y;
        EXPECT_LT(y, 2.0f) << limb->Name() << " did not fall";
        EXPECT_GT(y, 0.0f) << limb->Name() << " fell through the ground";
    }
    // The head starts 0.65 from the spine, so this leaves room for bending but not for coming off.
    EXPECT_LT(glm::length(head->GetTransform().Position() - spine->GetTransform().Position()), 1.0f);
}

// The joint sits on the head and points to the spine. Destroying the spine leaves the joint
// component alive, so the pointer can still be read, but it must report that it is no longer
// connected.
TEST(Ragdoll, DestroyingOneLimbReleasesItsJoint) {
    engine::RegisterPhysicsModule();
    Scene s;
    engine::SceneLoader::LoadDocument(s.world, nlohmann::json::parse(kRagdoll), "ragdoll.json");
    engine::SceneObject* person = s.world.FindObject("Person");
    s.Steps(2);
    engine::Joint* headJoint = person->FindChild("Head")->Get<engine::Joint>();
    s.world.Destroy(*person->FindChild("Spine"));
    // A frame of zero length lets the world carry out the removal without moving time on.
    s.world.Frame(0.0f);
    EXPECT_FALSE(headJoint->IsConnected());
    s.Steps(20);  // the rest keeps falling without the torso
    // The head started at 3 + 0.65 = 3.65, so a height below 3.6 shows that it is still falling.
    EXPECT_LT(person->FindChild("Head")->GetTransform().Position().y, 3.6f);
}

// No step is run, so the values are compared exactly as they were read from the JSON.
TEST(PhysicsData, FieldsAreReadFromTheFile) {
    engine::RegisterPhysicsModule();
    Scene s;
    const char* doc = R"({ "objects": [ { "name": "Ball", "components": [
        { "type": "RigidBody", "mass": 2, "kinematic": true, "useGravity": false, "drag": 0.5 },
        { "type": "Collider", "shape": "capsule", "radius": 0.3, "height": 1.5, "center": [0, 1, 0], "isTrigger": true } ] } ] })";
    engine::SceneLoader::LoadDocument(s.world, nlohmann::json::parse(doc), "ball.json");
    engine::SceneObject* ball = s.world.FindObject("Ball");
    auto* body = ball->Get<engine::RigidBody>();
    auto* collider = ball->Get<engine::Collider>();
    EXPECT_EQ(body->Mass(), 2.0f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(body->Drag(), 0.5f);
    EXPECT_EQ(collider->Shape(), engine::ColliderShape::Capsule);
    EXPECT_EQ(collider->Radius(), 0.3f);
    EXPECT_EQ(collider->Height(), 1.5f);
    EXPECT_EQ(collider->Center(), glm::vec3(0, 1, 0));
    EXPECT_TRUE(collider->IsTrigger());
}

// The component text is a complete JSON object, pasted as it stands into a components list.
struct BadField {
    const char* name;
    const char* component;
    const char* expectedInMessage;
};

class PhysicsBadData : public ::testing::TestWithParam<BadField> {};

// The object is nested, so the message has to give the path from the root, /Run/LavaPool, and not
// just the object's own name. The file name is a label handed to the loader along with the parsed
// document, and the message must repeat it.
TEST_P(PhysicsBadData, FailsNamingFileObjectAndField) {
    engine::RegisterPhysicsModule();
    Scene s;
    const std::string doc =
        std::string(
            R"({ "objects": [ { "name": "Run", "children": [ { "name": "LavaPool", "components": [ )") +
        GetParam().component + " ] } ] } ] }";
    try {
        engine::SceneLoader::LoadDocument(s.world, nlohmann::json::parse(doc), "Levels/Level_Lava.json");
        FAIL() << "loaded bad data";
    } catch (const engine::DataError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Levels/Level_Lava.json"), std::string::npos) << message;
        EXPECT_NE(message.find("/Run/LavaPool"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expectedInMessage), std::string::npos) << message;
    }
}

// For an unknown shape or joint type the expected text is a valid value, sphere or coneTwist, that
// the input does not contain, so the message has to list what is allowed and not merely echo the
// bad word.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsBadData,
    ::testing::Values(
        BadField{"UnknownShape", R"({ "type": "Collider", "shape": "cube" })", "expected \"sphere\""},
        BadField{"RadiusNotANumber", R"({ "type": "Collider", "radius": "big" })", "radius"},
        BadField{"UnknownJointType", R"({ "type": "Joint", "jointType": "ball" })", "coneTwist"},
        BadField{"MassNotANumber", R"({ "type": "RigidBody", "mass": [1] })", "mass"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The finish-area person: a base trigger while standing, kinematic limbs with their
// colliders off, then all switched over at once when the ball hits.
TEST(Ragdoll, StandingPersonTurnsIntoARagdollThatFallsJoined) {
    Scene s;
    auto& ground = s.Object("Ground", {0, -0.5f, 0});
    s.Box(ground, {40, 1, 40});
    auto& person = s.Object("Person", {0, 0, 0});
    auto& base = s.Box(person, {0.6f, 1.8f, 0.6f}, true);
    auto& spine = s.Object("Spine", {0, 1.2f, 0}, &person);
    auto& leg = s.Object("LegL", {0, 0.45f, 0}, &person);
    std::vector<engine::Collider*> limbColliders{&s.Box(spine, {0.4f, 0.6f, 0.3f}),
                                                 &s.Box(leg, {0.2f, 0.8f, 0.2f})};
    std::vector<engine::RigidBody*> limbs{&s.Body(spine, 2.0f, true), &s.Body(leg, 1.0f, true)};
    auto& joint = leg.Add<engine::Joint>();
    joint.SetConnectedBody(limbs[0]);
    joint.SetAnchor({0, 0.4f, 0});
    // With the limb colliders off, the base trigger is the person's one active shape while
    // standing.
    for (auto* c : limbColliders) c->SetEnabled(false);
    auto& ball = s.Object("Ball", {0, 1, 3});
    s.Sphere(ball, 0.5f);
    // The ball is kinematic and is given no motion, so it never reaches the person; the hit is
    // acted out by hand below.
    s.Body(ball, 1.0f, true);
    s.Steps(5);
    EXPECT_EQ(spine.GetTransform().Position(), glm::vec3(0, 1.2f, 0));  // kinematic: held up

    // The hit.
    s.world.Destroy(base);
    // What was destroyed is the base collider alone; the person object and its limbs stay.
    s.world.Frame(0.0f);
    for (auto* b : limbs) b->SetKinematic(false);
    for (auto* c : limbColliders) c->SetEnabled(true);
    // Comes after the bodies stop being kinematic, as a kinematic body does not respond to forces.
    // VelocityChange leaves mass out, so the spine should move at -4 along z despite its mass of
    // 2; the check after one step allows 0.6 for the pull of the leg.
    limbs[0]->AddForce({0, 0.5f, -4}, engine::ForceKind::VelocityChange);
    const glm::vec3 inLeg{0, 0.4f, 0};
    // Taken before the first free step, while the person still stands: the leg's anchor is at
    // height 0.45 + 0.4 = 0.85, which is 0.35 below the spine's centre at 1.2.
    const glm::vec3 inSpine =
        spine.GetTransform().InverseTransformPoint(leg.GetTransform().TransformPoint(inLeg));
    s.Steps(1);
    EXPECT_NEAR(limbs[0]->Velocity().z, -4.0f, 0.6f);
    float worstGap = 0.0f;
    for (int i = 0; i < 150; ++i) {
        s.Steps(1);
        worstGap = std::max(worstGap, glm::length(leg.GetTransform().TransformPoint(inLeg) -
                                                  spine.GetTransform().TransformPoint(inSpine)));
    }
    EXPECT_TRUE(joint.IsConnected());
    EXPECT_LT(worstGap, 0.08f);
    // The spine stood at 1.2, so below 0.8 it has dropped by at least a third, and staying above 0
    // means that the ground held it.
    EXPECT_LT(spine.GetTransform().Position().y, 0.8f);  // fell over
    EXPECT_GT(spine.GetTransform().Position().y, 0.0f);
    EXPECT_LT(spine.GetTransform().Position().z, -0.3f);  // flung away from the ball
}

}  // namespace
