/*
 * Checks how the animator moves between states and poses a small figure, and how clips and
 * controllers are read from JSON. Some tests load the shipped assets; the others build one-second
 * clips in memory, so that the expected angles can be worked out by hand. Most tests set a
 * parameter, advance time by a chosen step and then read the state name or the left arm's angle.
 * The table at the end feeds faulty documents to the two readers and compares the error text, so
 * rewording a message means changing its case too.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_module.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/pose_clip.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/resources.h"

namespace {

using nlohmann::json;

// Angle in degrees of a part's local rotation about X (the clips here turn about X only).
float AngleX(const engine::SceneObject& part) {
    // A turn by a about X is stored as x = sin(a/2), w = cos(a/2), so twice atan2(x, w) gives a
    // back with its sign: for 90 degrees x and w are both about 0.707, atan2 gives 45, doubled 90.
    // The sign matters to the tests that tell forward from backward.
    const glm::quat q = part.GetTransform().LocalRotation();
    return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

std::shared_ptr<engine::PoseClip> ClipTurningArm(float fromDegrees, float toDegrees, bool loop,
                                                 float seconds = 1.0f) {
    // A brace list whose items are all pairs starting with a string becomes a JSON object, and
    // other lists become arrays. The extra braces around the track and around the keys therefore
    // matter: without the outer pair, "tracks" would be an object instead of an array of one.
    // Equal start and end angles give a constant pose.
    const json doc = {{"loop", loop},
                      {"tracks",
                       {{{"bone", "ArmL"},
                         {"keys",
                          {{{"time", 0}, {"rotation", {fromDegrees, 0, 0}}},
                           {{"time", seconds}, {"rotation", {toDegrees, 0, 0}}}}}}}}};
    return std::make_shared<engine::PoseClip>(engine::PoseClip::FromJson(doc, "test clip"));
}

// A figure named as the header documents, nested the way person templates build it.
struct Figure {
    // The world comes first because members are initialised in this order and the references below
    // point into it. Each parent likewise precedes its children, and the root precedes the
    // animator added to it.
    engine::World world;
    engine::SceneObject& root = world.CreateObject("Person");
    engine::SceneObject& hips = world.CreateObject("Hips", &root);
    engine::SceneObject& spine = world.CreateObject("Spine", &hips);
    engine::SceneObject& head = world.CreateObject("Head", &spine);
    engine::SceneObject& armL = world.CreateObject("ArmL", &spine);
    engine::SceneObject& armR = world.CreateObject("ArmR", &spine);
    engine::SceneObject& legL = world.CreateObject("LegL", &hips);
    engine::SceneObject& legR = world.CreateObject("LegR", &hips);
    engine::Animator& animator = root.Add<engine::Animator>();
};

class Assets : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so both calls are repeated within one process. Tests
    // that do not use this fixture get their clips from memory and need no asset root.
    void SetUp() override {
        engine::RegisterAnimModule();
        engine::Resources::SetRoot(SNOWROLL_ASSETS);
    }
};

TEST_F(Assets, HeroPushesWhenIsDragIsSet) {
    Figure f;
    f.animator.SetController(engine::Resources::Load<engine::AnimatorController>("Animations/Hero"));
    f.animator.Update(0.5f);
    EXPECT_EQ(f.animator.CurrentState(), "Idle");
    EXPECT_FALSE(f.animator.GetBool("IsDrag"));
    f.animator.SetBool("IsDrag", true);
    EXPECT_TRUE(f.animator.GetBool("IsDrag"));
    f.animator.Update(0.05f);
    // The target state is the current one from the update that takes the transition, while the
    // poses are still being blended.
    EXPECT_EQ(f.animator.CurrentState(), "Push");
    EXPECT_TRUE(f.animator.IsInTransition());
    for (int i = 0; i < 20; ++i) f.animator.Update(0.05f);  // 1.05 s into the push
    EXPECT_FALSE(f.animator.IsInTransition());
    EXPECT_LT(AngleX(f.armL), -80.0f);  // arms thrust forward
    EXPECT_LT(AngleX(f.armR), -80.0f);
    f.animator.Update(1.0f);  // a once clip holds its last pose
    EXPECT_EQ(f.animator.CurrentState(), "Push");
    EXPECT_NEAR(AngleX(f.armL), -88.0f, 0.5f);
    // No pose is checked after this, only the state name, which changes at once even if a fade is
    // still running.
    f.animator.SetBool("IsDrag", false);
    f.animator.Update(0.01f);
    EXPECT_EQ(f.animator.CurrentState(), "Idle");
}

TEST_F(Assets, PersonRunsOnTheRunTriggerWhichIsConsumed) {
    Figure f;
    f.animator.SetController(engine::Resources::Load<engine::AnimatorController>("Animations/Person"));
    f.animator.Update(0.1f);
    // An ASSERT, since the trigger checks below mean nothing from another starting state.
    ASSERT_EQ(f.animator.CurrentState(), "Idle");
    f.animator.SetTrigger(engine::Animator::ParameterId("Run"));  // the way a behaviour caches the id
    // Setting a trigger changes no state by itself; it stays set until an update takes a
    // transition with it.
    EXPECT_TRUE(f.animator.IsTriggerSet("Run"));
    f.animator.Update(0.1f);
    EXPECT_EQ(f.animator.CurrentState(), "Run");
    // A trigger left set could fire again later, whereas a bool such as IsDrag keeps its value
    // until it is changed.
    EXPECT_FALSE(f.animator.IsTriggerSet("Run"));
    // Legs swing opposite each other once the fade is over.
    for (int i = 0; i < 5; ++i) f.animator.Update(0.03f);
    // Equal angles of opposite sign also hold for two legs at rest (0 and 0), so the next line
    // demands a swing of more than 5 degrees.
    EXPECT_NEAR(AngleX(f.legL), -AngleX(f.legR), 0.5f);
    EXPECT_GT(std::abs(AngleX(f.legL)), 5.0f);
    // Triggers can be set by name as well as by id; this one leads out of Run, not Idle.
    f.animator.SetTrigger("Fall");
    f.animator.Update(0.01f);
    EXPECT_EQ(f.animator.CurrentState(), "Flail");
}

// The names are listed by hand, so a new clip or controller is covered only once it is added here.
// EXPECT lets the loop go on after a failure, and the streamed name tells which file it was.
TEST_F(Assets, EveryShippedClipAndControllerLoads) {
    for (const char* clip : {"HeroIdle", "HeroPush", "PersonIdle", "PersonRun", "PersonFlail"}) {
        EXPECT_NO_THROW(engine::Resources::Load<engine::PoseClip>(std::string("Animations/") + clip)) << clip;
    }
    for (const char* controller : {"Hero", "Person"}) {
        EXPECT_NO_THROW(
            engine::Resources::Load<engine::AnimatorController>(std::string("Animations/") + controller))
            << controller;
    }
}

// One row of the sampling table: playSeconds is time since the start of play, which may lie
// outside the clip, and expectedDegrees is the arm's angle there.
struct SampleCase {
    const char* name;
    bool loop;
    float playSeconds;
    float expectedDegrees;
};

class ClipSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ClipSampling, LoopsWrapAndOnceClipsHold) {
    const SampleCase& c = GetParam();
    // The clip turns 90 degrees in one second, so the expected angle is 90 times the local time.
    const auto clip = ClipTurningArm(0, 90, c.loop, 1.0f);
    // LocalTime brings the play time into the clip before sampling track 0. At 1.25 s a looping
    // clip wraps to 0.25 and gives 22.5 degrees, while a once clip stops at 1 and gives 90; at -1
    // s a once clip stays at 0.
    const auto pose = clip->Sample(0, clip->LocalTime(c.playSeconds));
    // Must stop the test on failure, because the rotation is dereferenced below.
    ASSERT_TRUE(pose.rotation);
    // A channel without keys comes back empty, not as a zero position, so a caller can tell that
    // there is nothing to apply.
    EXPECT_FALSE(pose.position);
    EXPECT_NEAR(glm::degrees(glm::angle(*pose.rotation)), c.expectedDegrees, 0.01f);
}

// The last argument turns each row's name into the test's name, so the names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ClipSampling,
                         ::testing::Values(SampleCase{"LoopStart", true, 0.0f, 0.0f},
                                           SampleCase{"LoopHalf", true, 0.5f, 45.0f},
                                           SampleCase{"LoopWrapped", true, 1.25f, 22.5f},
                                           SampleCase{"OnceHalf", false, 0.5f, 45.0f},
                                           SampleCase{"OnceHeldAtEnd", false, 1.25f, 90.0f},
                                           SampleCase{"OnceBeforeStart", false, -1.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two constant poses, 0 and 90 degrees, with a one-second fade between them.
std::shared_ptr<engine::AnimatorController> FadeController(float fadeSeconds, float exitTime = -1.0f) {
    // Both clips must be provided before FromJson runs, because reading a controller resolves the
    // clip paths of its states. Each is constant, so an angle between 0 and 90 can come only from
    // the fade.
    engine::Resources::Provide<engine::PoseClip>("Test/Rest", ClipTurningArm(0, 0, true));
    engine::Resources::Provide<engine::PoseClip>("Test/Raised", ClipTurningArm(90, 90, true));
    json transitions = json::array();
    transitions.push_back({{"from", "Rest"},
                           {"to", "Raised"},
                           {"fadeSeconds", fadeSeconds},
                           {"conditions", {{{"parameter", "Up"}, {"equals", true}}}}});
    // A negative exitTime leaves this transition out, and then nothing leads back from Raised,
    // whatever "Up" holds. With it, the return has no conditions and depends on played time alone,
    // counted in clip lengths; the clips last one second, so lengths and seconds agree.
    if (exitTime >= 0)
        transitions.push_back(
            {{"from", "Raised"}, {"to", "Rest"}, {"exitTime", exitTime}, {"fadeSeconds", 0}});
    // Rest is listed first and is the state the animator starts in.
    const json doc = {
        {"parameters", {{{"name", "Up"}, {"type", "bool"}}}},
        {"states",
         {{{"name", "Rest"}, {"clip", "Test/Rest"}}, {{"name", "Raised"}, {"clip", "Test/Raised"}}}},
        {"transitions", transitions}};
    return std::make_shared<engine::AnimatorController>(
        engine::AnimatorController::FromJson(doc, "test controller"));
}

TEST(Animator, CrossFadeBlendsThePoses) {
    Figure f;
    f.animator.SetController(FadeController(1.0f));
    f.animator.Update(0.1f);
    EXPECT_NEAR(AngleX(f.armL), 0.0f, 1e-3f);
    f.animator.SetBool("Up", true);
    // The update that takes the transition also advances the fade by its whole step: 0.5 of 1 s
    // gives half of 90 degrees, 45. The next step brings it to 0.75 and 67.5 degrees, and the last
    // to 1.05, past the end, which finishes the transition.
    f.animator.Update(0.5f);
    EXPECT_TRUE(f.animator.IsInTransition());
    EXPECT_NEAR(AngleX(f.armL), 45.0f, 0.01f);
    f.animator.Update(0.25f);
    EXPECT_NEAR(AngleX(f.armL), 67.5f, 0.01f);
    f.animator.Update(0.3f);
    EXPECT_FALSE(f.animator.IsInTransition());
    EXPECT_NEAR(AngleX(f.armL), 90.0f, 0.01f);
    // Only parts the clips name are posed.
    EXPECT_EQ(f.armR.GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST(Animator, ExitTimeReturnsAfterTheClipPlayed) {
    Figure f;
    f.animator.SetController(FadeController(0.0f, 2.0f));
    f.animator.SetBool("Up", true);
    f.animator.Update(0.1f);
    EXPECT_EQ(f.animator.CurrentState(), "Raised");
    // Cleared so that the way into Raised cannot fire again right after the return and hide it. It
    // also shows that a false "Up" does not itself end Raised.
    f.animator.SetBool("Up", false);
    f.animator.Update(1.5f);  // 1.5 clip lengths played: stays
    EXPECT_EQ(f.animator.CurrentState(), "Raised");
    // This step takes the played time past the exit time of 2. The short update after it lets the
    // test pass whether the exit is taken on reaching that time or on the following update.
    f.animator.Update(0.6f);
    f.animator.Update(0.01f);
    EXPECT_EQ(f.animator.CurrentState(), "Rest");
}

TEST(Animator, ValuesSetBeforeTheControllerAreKept) {
    Figure f;
    // No controller is set yet, so there are no declared parameters to check the name against; the
    // value has to be held until one arrives.
    f.animator.SetBool("Up", true);
    f.animator.SetController(FadeController(0.0f));
    EXPECT_TRUE(f.animator.GetBool("Up"));
    // The kept value counts at once: with a zero fade, the first update already ends in Raised.
    f.animator.Update(0.01f);
    EXPECT_EQ(f.animator.CurrentState(), "Raised");
    // A name the controller does not declare changes nothing.
    f.animator.SetBool("Nope", true);
    EXPECT_FALSE(f.animator.GetBool("Nope"));
}

TEST(Animator, DisabledAnimatorLeavesThePoseForPhysics) {
    Figure f;
    f.animator.SetController(FadeController(0.0f));
    f.animator.SetBool("Up", true);
    // Time runs through the world here, not through direct Update calls, because the test is about
    // whether a frame leaves a disabled component alone.
    f.world.Frame(1.0f / 60.0f);
    f.world.Frame(1.0f / 60.0f);
    ASSERT_NEAR(AngleX(f.armL), 90.0f, 0.01f);
    f.animator.SetEnabled(false);
    // Neither clip holds 10 degrees (Rest is 0, Raised is 90), so a write by the animator during
    // the ten frames would show.
    f.armL.GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)));  // physics moved it
    f.animator.SetBool("Up", false);
    for (int i = 0; i < 10; ++i) f.world.Frame(1.0f / 60.0f);
    EXPECT_NEAR(AngleX(f.armL), 10.0f, 0.01f);
    f.animator.SetEnabled(true);
    // One frame is enough for the animator to take the arm back and overwrite the 10 degrees.
    f.world.Frame(1.0f / 60.0f);
    EXPECT_NEAR(AngleX(f.armL), 90.0f, 0.01f);  // "Up" is false but no transition returns to Rest
}

// One faulty document and the text its error must contain. Exactly one of controller and clip is
// filled in; if both were, only the controller would be read.
struct BadDoc {
    const char* name;
    const char* controller;  // "" to test the clip instead
    const char* clip;
    const char* expected;
};

class AnimBadData : public ::testing::TestWithParam<BadDoc> {};

TEST_P(AnimBadData, FailsNamingFileAndField) {
    const BadDoc& c = GetParam();
    // Controller cases name this clip, and without it they would fail on the clip lookup before
    // reaching the field under test. Providing it here keeps the cases independent of which tests
    // ran earlier.
    engine::Resources::Provide<engine::PoseClip>("Test/Rest", ClipTurningArm(0, 0, true));
    // Caught by hand because the message itself is checked. Another exception type, such as a
    // parse error from a malformed literal, is not caught here and fails the test.
    try {
        if (std::string(c.controller).empty()) {
            engine::PoseClip::FromJson(json::parse(c.clip), "Animations/Bad.json");
        } else {
            engine::AnimatorController::FromJson(json::parse(c.controller), "Animations/Bad.json");
        }
        // Reached only when the reader accepted the document.
        FAIL() << "loaded bad data";
    } catch (const engine::DataError& e) {
        const std::string message = e.what();
        // The path is only a label handed to FromJson; the document comes from the string.
        EXPECT_NE(message.find("Animations/Bad.json"), std::string::npos) << message;
        // Searched for separately from the path, so a case may give just the field or, by
        // including the path, pin the whole beginning of the message.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// Indexes in the expected text count from 0: in KeysOutOfOrder, keys[1] is the second key, whose
// time 0.5 comes after 1. The float cases use numbers such as 1e39, which a double holds but a
// float, with a maximum near 3.4e38, does not; they parse as JSON and must be refused by the
// reader. The two version cases expect 1 to be the only accepted format version, so they need
// changing when that number is raised.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimBadData,
    ::testing::Values(
        BadDoc{
            "KeysOutOfOrder", "",
            R"({ "tracks": [ { "bone": "ArmL", "keys": [ { "time": 1, "rotation": [0,0,0] }, { "time": 0.5, "rotation": [0,0,0] } ] } ] })",
            "tracks[0].keys[1].time"},
        BadDoc{"RotationNotAVector", "",
               R"({ "tracks": [ { "bone": "ArmL", "keys": [ { "time": 0, "rotation": [0, 0] } ] } ] })",
               "tracks[0].keys[0].rotation: expected [x, y, z]"},
        BadDoc{
            "MixedChannels", "",
            R"({ "tracks": [ { "bone": "ArmL", "keys": [ { "time": 0, "rotation": [0,0,0] }, { "time": 1, "position": [0,0,0] } ] } ] })",
            "tracks[0].keys[1]"},
        BadDoc{
            "UnknownTarget",
            R"({ "states": [ { "name": "A", "clip": "Test/Rest" } ], "transitions": [ { "from": "A", "to": "B", "exitTime": 1 } ] })",
            "", "transitions[0].to"},
        BadDoc{
            "BoolWithoutValue",
            R"({ "parameters": [ { "name": "IsDrag" } ], "states": [ { "name": "A", "clip": "Test/Rest" } ],
                    "transitions": [ { "from": "*", "to": "A", "conditions": [ { "parameter": "IsDrag" } ] } ] })",
            "", "conditions[0].equals"},
        BadDoc{
            "UndeclaredParameter",
            R"({ "states": [ { "name": "A", "clip": "Test/Rest" } ], "transitions": [ { "from": "*", "to": "A", "conditions": [ { "parameter": "Run" } ] } ] })",
            "", "conditions[0].parameter"},
        BadDoc{"MissingClipFile", R"({ "states": [ { "name": "A", "clip": "Animations/NoSuchClip" } ] })", "",
               "states[0].clip"},
        BadDoc{"NoStates", R"({ "states": [] })", "", "states: expected at least one state"},
        BadDoc{
            "ParameterTypeNotAWord",
            R"({ "parameters": [ { "name": "Run", "type": 5 } ], "states": [ { "name": "A", "clip": "Test/Rest" } ] })",
            "", "parameters[0].type: expected \"bool\" or \"trigger\", got 5"},
        BadDoc{"ParameterNotAnObject",
               R"({ "parameters": [ "Run" ], "states": [ { "name": "A", "clip": "Test/Rest" } ] })", "",
               "parameters[0]: expected an object with \"name\", got \"Run\""},
        BadDoc{"StateNotAnObject", R"({ "states": [ "Test/Rest" ] })", "",
               "states[0]: expected an object with \"name\", got \"Test/Rest\""},
        BadDoc{"SpeedBeyondAFloat",
               R"({ "states": [ { "name": "A", "clip": "Test/Rest", "speed": 1e39 } ] })", "",
               "states[0].speed: expected a number, got 1e+39"},
        BadDoc{
            "FadeBeyondAFloat",
            R"({ "states": [ { "name": "A", "clip": "Test/Rest" } ], "transitions": [ { "from": "*", "to": "A", "exitTime": 1, "fadeSeconds": -1e300 } ] })",
            "", "transitions[0].fadeSeconds: expected seconds, 0 or more"},
        BadDoc{"KeyNotAnObject", "", R"({ "tracks": [ { "bone": "ArmL", "keys": [ 5 ] } ] })",
               "tracks[0].keys[0]: expected an object with \"time\", got 5"},
        BadDoc{"KeyTimeBeyondAFloat", "",
               R"({ "tracks": [ { "bone": "ArmL", "keys": [ { "time": 1e39, "rotation": [0,0,0] } ] } ] })",
               "tracks[0].keys[0].time: expected a time in seconds, 0 or more, got 1e+39"},
        BadDoc{
            "RotationBeyondAFloat", "",
            R"({ "tracks": [ { "bone": "ArmL", "keys": [ { "time": 0, "rotation": [0, 1e300, 0] } ] } ] })",
            "tracks[0].keys[0].rotation: expected [x, y, z] of numbers a float can hold"},
        BadDoc{
            "DurationBeyondAFloat", "",
            R"({ "duration": 1e39, "tracks": [ { "bone": "ArmL", "keys": [ { "time": 0, "rotation": [0,0,0] } ] } ] })",
            "duration: expected seconds, at least the last key's time"},
        // A misspelt key stops the load, naming the place and the keys that would have been read.
        BadDoc{
            "ClipTopKeyMisspelt", "",
            R"({ "lop": false, "tracks": [ { "bone": "ArmL", "keys": [ { "time": 0, "rotation": [0,0,0] } ] } ] })",
            "Animations/Bad.json: lop: unknown key (expected one of version, loop, duration, tracks)"},
        BadDoc{"TrackKeyMisspelt", "", R"({ "tracks": [ { "bone": "ArmL", "kyes": [] } ] })",
               "Animations/Bad.json: /ArmL: tracks[0].kyes: unknown key"},
        BadDoc{"KeyFieldMisspelt", "",
               R"({ "tracks": [ { "bone": "ArmL", "keys": [ { "time": 0, "rotaton": [0,0,0] } ] } ] })",
               "Animations/Bad.json: /ArmL: tracks[0].keys[0].rotaton: unknown key"},
        BadDoc{"StateKeyMisspelt", R"({ "states": [ { "name": "A", "clip": "Test/Rest", "sped": 2 } ] })", "",
               "Animations/Bad.json: states[0].sped: unknown key"},
        BadDoc{
            "ConditionKeyMisspelt",
            R"({ "parameters": [ { "name": "IsDrag" } ], "states": [ { "name": "A", "clip": "Test/Rest" } ],
                    "transitions": [ { "from": "*", "to": "A", "conditions": [ { "parameter": "IsDrag", "equal": true } ] } ] })",
            "", "Animations/Bad.json: transitions[0].conditions[0].equal: unknown key"},
        BadDoc{"ControllerTopKeyMisspelt",
               R"({ "defaultStat": "A", "states": [ { "name": "A", "clip": "Test/Rest" } ] })", "",
               "Animations/Bad.json: defaultStat: unknown key"},
        BadDoc{
            "ClipFromTheFuture", "",
            R"({ "version": 2, "tracks": [ { "bone": "ArmL", "keys": [ { "time": 0, "rotation": [0,0,0] } ] } ] })",
            "Animations/Bad.json: version: expected a format version from 1 to 1"},
        BadDoc{"ControllerFromTheFuture",
               R"({ "version": 2, "states": [ { "name": "A", "clip": "Test/Rest" } ] })", "",
               "Animations/Bad.json: version: expected a format version from 1 to 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
