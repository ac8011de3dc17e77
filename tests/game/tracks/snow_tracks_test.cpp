// The ball's track: which splat map it paints, when it paints nothing, the brush size,
// and the ground pieces' own materials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/data/event_log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/terrain.h"
#include "game/gameplay/tracks/set_plane_material.h"
#include "game/gameplay/tracks/set_terrain_material.h"
#include "game/screens/skin_button_behaviour.h"
#include "tracks_fixture.h"

namespace {

using tracks_test::MarkedTexels;

TEST(SnowTracksBrush, SizeFollowsTheBallAndStaysWithinZeroAndTheMaximum) {
    struct Case {
        float scaleX;
        float dtSeconds;
        int maxTrackScale;
        float size;
    };
    const Case cases[] = {
        {1.0f, 0.02f, 10, 0.5f},                               // half the ball's scale at the fixed step
        {3.0f, 0.02f, 10, 1.5f},   {40.0f, 0.02f, 10, 10.0f},  // capped: 20 would be the raw size
        {40.0f, 0.02f, 32, 20.0f}, {-2.0f, 0.02f, 10, 0.0f},   // never negative
        {1.0f, 0.02f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SnowTracks::BrushSizeFor(c.scaleX, c.dtSeconds, c.maxTrackScale), c.size)
            << "scale " << c.scaleX << ", max " << c.maxTrackScale;
    }
}

class SnowTracksTest : public TracksFixture {
protected:
    void SetUp() override {
        TracksFixture::SetUp();
        engine::EventLog::SetListener([this](const nlohmann::json& e) {
            if (e["event"] == "splat_map_created") created.push_back(e["piece"]);
        });
    }
    void TearDown() override {
        engine::EventLog::SetListener(nullptr);
        TracksFixture::TearDown();
    }
    // A ball above piece A (z = -20, from 0 to -40) and piece B next to it (z = -60).
    void BuildTwoPieces(glm::vec3 ballAt, float scale = 1.0f, int maxTrackScale = 10) {
        auto roots = LoadObjects(
            {BallJson(ballAt, scale, maxTrackScale), PieceJson("PieceA", -20), PieceJson("PieceB", -60)});
        ball = roots[0];
        tracks = ball->Get<SnowTracks>();
        pieceA = roots[1]->Get<SetPlaneMaterial>();
        pieceB = roots[2]->Get<SetPlaneMaterial>();
    }
    engine::RenderTarget* MapOf(const SetPlaneMaterial* piece) const {
        return dynamic_cast<engine::RenderTarget*>(piece->GetMaterial()->GetTexture("_Splat").get());
    }

    engine::SceneObject* ball = nullptr;
    SnowTracks* tracks = nullptr;
    SetPlaneMaterial* pieceA = nullptr;
    SetPlaneMaterial* pieceB = nullptr;
    std::vector<std::string> created;
};

TEST_F(SnowTracksTest, EnteringAPieceBindsAFreshCleanMapToItsOwnMaterialOnce) {
    BuildTwoPieces({0, 20, 30});  // far from both
    Frames(3);
    EXPECT_EQ(tracks->SplatMap(), nullptr);
    EXPECT_FALSE(pieceA->Chanced());

    MoveBall(*ball, {0, 0.5f, -10});
    Frames(3);
    ASSERT_NE(tracks->SplatMap(), nullptr);
    const std::shared_ptr<engine::RenderTarget> first = tracks->SplatMap();
    EXPECT_EQ(first.get(), MapOf(pieceA));
    EXPECT_EQ(tracks->CurrentMaterial(), pieceA->GetMaterial());
    EXPECT_EQ(first->Width(), 1024);
    EXPECT_EQ(first->Height(), 1024);
    EXPECT_EQ(first->Format(), engine::TextureFormat::RGBA32F);
    EXPECT_FALSE(first->HasDepth());
    EXPECT_EQ(MapOf(pieceB), nullptr);

    // Out and back in: the piece keeps its map and its track.
    MoveBall(*ball, {0, 20, 30});
    Frames(3);
    MoveBall(*ball, {0, 0.5f, -10});
    Frames(3);
    EXPECT_EQ(tracks->SplatMap(), first);
    EXPECT_EQ(MapOf(pieceA), first.get());
    EXPECT_EQ(created, std::vector<std::string>{"PieceA"});
}

// The snow trigger reaches 12 units up; only a ball that presses on the snow marks it.
TEST_F(SnowTracksTest, ABallInTheAirAboveTheSnowPaintsNothingAndOnTheGroundItDoes) {
    struct Case {
        float heightAboveGround;  // of the ball's bottom, in ball radii (the ball's radius is 0.5)
        bool paints;
    };
    const Case cases[] = {{0.0f, true}, {2.0f, false}, {8.0f, false}, {20.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heightAboveGround);
        BuildTwoPieces({0, 0.5f + 0.5f * c.heightAboveGround, -10});
        Frames(6);
        EXPECT_EQ(tracks->PaintCount() > 0, c.paints);
        if (const engine::RenderTarget* map = MapOf(pieceA)) {
            EXPECT_EQ(MarkedTexels(*map) > 0, c.paints);
        }
        for (engine::SceneObject* o : {ball, &pieceA->Object(), &pieceB->Object()}) world.Destroy(*o);
        Frames(1);
    }
}

TEST_F(SnowTracksTest, PaintsWhereTheBallRollsAndTheNextPieceGetsItsOwnMap) {
    BuildTwoPieces({0, 0.5f, -10});
    Frames(6);
    ASSERT_NE(MapOf(pieceA), nullptr);
    EXPECT_GT(tracks->PaintCount(), 0);
    EXPECT_GT(MarkedTexels(*MapOf(pieceA)), 0);
    // The mark sits at the texture coordinate the ray reported.
    const glm::vec2 uv = tracks->GroundHit().textureCoord;
    const std::vector<float> texels = MapOf(pieceA)->ReadFloats();
    EXPECT_LT(
        tracks_test::Channel(texels, 1024, static_cast<int>(uv.x * 1024), static_cast<int>(uv.y * 1024), 0),
        1.0f);

    MoveBall(*ball, {0, 0.5f, -55});
    Frames(6);
    ASSERT_NE(MapOf(pieceB), nullptr);
    EXPECT_NE(MapOf(pieceB), MapOf(pieceA));
    EXPECT_EQ(tracks->SplatMap().get(), MapOf(pieceB));
    EXPECT_GT(MarkedTexels(*MapOf(pieceB)), 0);
    EXPECT_EQ(created, (std::vector<std::string>{"PieceA", "PieceB"}));
}

// Back on an earlier piece the ball keeps the later piece as its current map (no new map
// is made), but each mark lands in the map of the ground under the ball, so neither
// track shows marks where the ball never was.
TEST_F(SnowTracksTest, BackOnAnEarlierPieceTheMarksLandInThatPiecesMap) {
    BuildTwoPieces({0, 0.5f, -10});
    Frames(3);
    MoveBall(*ball, {0, 0.5f, -55});
    Frames(3);
    const std::shared_ptr<engine::RenderTarget> later = tracks->SplatMap();
    ASSERT_EQ(later.get(), MapOf(pieceB));
    const int markedA = MarkedTexels(*MapOf(pieceA));
    const int markedB = MarkedTexels(*later);

    MoveBall(*ball, {4, 0.5f, -30});  // a fresh spot on piece A
    Frames(3);
    EXPECT_EQ(tracks->SplatMap(), later);
    EXPECT_EQ(created.size(), 2u);
    EXPECT_GT(MarkedTexels(*MapOf(pieceA)), markedA);
    EXPECT_EQ(MarkedTexels(*later), markedB);
}

// Near the boundary the ball is inside B's trigger while still above A: the mark is A's, and
// only the part of it that reaches over the join lands in B, at B's edge by the join.
TEST_F(SnowTracksTest, AtABoundaryTheTrackContinuesOnThePieceUnderTheBall) {
    BuildTwoPieces({0, 0.5f, -39.7f}, 1.0f);
    Frames(3);
    ASSERT_TRUE(pieceA->Chanced());
    ASSERT_TRUE(pieceB->Chanced());
    EXPECT_EQ(tracks->GroundHit().collider->Object().Name(), "PieceA");
    EXPECT_GT(MarkedTexels(*MapOf(pieceA)), 0);
    const std::vector<float> texels = MapOf(pieceB)->ReadFloats();
    int marked = 0, farFromTheJoin = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            if (tracks_test::Channel(texels, 1024, x, y, 0) == 1.0f) continue;
            ++marked;
            farFromTheJoin += y < 1024 - 40;  // B meets A along its v = 1 edge
        }
    }
    EXPECT_GT(marked, 0);
    EXPECT_EQ(farFromTheJoin, 0);
}

// One mark over the join of two pieces is one mark in the world: centred 8 texels from the
// join on A, A's texels 16 + j rows from the join mirror B's texels j rows from it, in the
// rows and columns B's own orientation puts there.
TEST_F(SnowTracksTest, AMarkOverAJoinPaintsBothPiecesAsOneMark) {
    struct Case {
        const char* name;
        float rotationOfB;  // degrees about the vertical
    };
    const Case cases[] = {{"B laid like A", 0.0f}, {"B turned round", 180.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float join = -40.0f, texel = 40.0f / 1024.0f;
        std::string pieceB = PieceJson("PieceB", -60);
        pieceB.replace(pieceB.find("\"position\""), 0,
                       "\"rotation\": [0, " + std::to_string(c.rotationOfB) + ", 0], ");
        auto roots =
            LoadObjects({BallJson({0, 0.5f, join + 8.0f * texel}), PieceJson("PieceA", -20), pieceB});
        ball = roots[0];
        this->pieceA = roots[1]->Get<SetPlaneMaterial>();
        this->pieceB = roots[2]->Get<SetPlaneMaterial>();
        Frames(3);
        ASSERT_NE(MapOf(this->pieceA), nullptr);
        ASSERT_NE(MapOf(this->pieceB), nullptr);
        ASSERT_EQ(ball->Get<SnowTracks>()->GroundHit().collider->Object().Name(), "PieceA");
        const std::vector<float> a = MapOf(this->pieceA)->ReadFloats(), b = MapOf(this->pieceB)->ReadFloats();
        const bool turned = c.rotationOfB != 0.0f;
        int compared = 0, grooved = 0;
        for (int j = 0; j < 40; ++j) {
            for (int x = 0; x < 1024; ++x) {
                const int bx = turned ? 1023 - x : x, by = turned ? j : 1023 - j;
                for (int channel = 0; channel < 2; ++channel) {
                    const float onA = tracks_test::Channel(a, 1024, x, 16 + j, channel);
                    const float onB = tracks_test::Channel(b, 1024, bx, by, channel);
                    ASSERT_NEAR(onA, onB, 2e-3f) << "column " << x << ", " << j << " rows past the join";
                    ++compared;
                    grooved += channel == 0 && onB < 0.9f;
                }
            }
        }
        EXPECT_GT(grooved, 50);  // the groove really crosses into B
        for (engine::SceneObject* o : roots) world.Destroy(*o);
        Frames(1);
    }
}

TEST_F(SnowTracksTest, NoPaintWithoutGroundBelowOrBeforeTheFirstMap) {
    const auto drift = [](const std::string& name, float y) {
        return R"({"name": ")" + name + R"(", "tag": "Snow", "transform": {"position": [0, )" +
               std::to_string(y) +
               R"(, 0]}, "components": [{"type": "Collider", "shape": "box", "size": [4, 4, 4], "isTrigger": true}]})";
    };
    // Snow zones that are no ground piece: one on a floor, one far above any ground.
    auto roots = LoadObjects({BallJson({0, 0.5f, 0}), drift("Drift", 0), drift("HighDrift", 5000),
                              R"({"name": "Floor", "layer": "Ground", "components": [
                                  {"type": "Collider", "shape": "box", "size": [20, 0.2, 20],
                                   "center": [0, -0.1, 0]}]})",
                              PieceJson("Piece", -100)});
    ball = roots[0];
    tracks = ball->Get<SnowTracks>();
    Frames(4);
    EXPECT_EQ(tracks->SplatMap(), nullptr);
    EXPECT_EQ(tracks->PaintCount(), 0);
    ASSERT_TRUE(tracks->GroundHit().collider);
    EXPECT_EQ(tracks->GroundHit().collider->Object().Name(), "Floor");  // the ray did find ground

    // With a map, in snow high above any ground: still no paint, the map unchanged.
    MoveBall(*ball, {0, 0.5f, -100});
    Frames(3);
    ASSERT_NE(tracks->SplatMap(), nullptr);
    MoveBall(*ball, {0, 5000, 0});
    Frames(1);
    const int painted = tracks->PaintCount();
    const int marked = MarkedTexels(*tracks->SplatMap());
    Frames(4);
    EXPECT_EQ(tracks->PaintCount(), painted);
    EXPECT_EQ(MarkedTexels(*tracks->SplatMap()), marked);
    // Over the floor, which has no map of its own, nothing is painted either.
    MoveBall(*ball, {0, 0.5f, 0});
    Frames(4);
    EXPECT_EQ(tracks->PaintCount(), painted);
}

TEST_F(SnowTracksTest, OnlySnowAndFinishGroundTriggersPaint) {
    struct Case {
        std::string tag;
        bool paints;
    };
    const Case cases[] = {{"Snow", true}, {"EndAreaGround", true}, {"Lava", false}, {"Untagged", false}};
    std::vector<std::string> objects{BallJson({0, 20, 50})};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        objects.push_back(
            PieceJson("Piece" + cases[i].tag, -100.0f * static_cast<float>(i + 1), cases[i].tag));
    ball = LoadObjects(objects)[0];
    tracks = ball->Get<SnowTracks>();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].tag);
        const int before = tracks->PaintCount();
        MoveBall(*ball, {0, 0.5f, -100.0f * static_cast<float>(i + 1)});
        Frames(3);
        ASSERT_NE(tracks->SplatMap(), nullptr);  // every piece hands over its material, whatever its tag
        EXPECT_EQ(tracks->PaintCount() > before, cases[i].paints);
        EXPECT_EQ(MarkedTexels(*tracks->SplatMap()) > 0, cases[i].paints);
    }
}

TEST_F(SnowTracksTest, ABigBallPaintsWithTheCappedBrush) {
    BuildTwoPieces({0, 0.5f, -20}, 40.0f, 10);
    Frames(3);
    ASSERT_GT(tracks->PaintCount(), 0);
    EXPECT_FLOAT_EQ(tracks->BrushSize, 10.0f);
    EXPECT_FLOAT_EQ(tracks->DrawMaterial()->GetFloat("_Size"), 10.0f);
    EXPECT_FLOAT_EQ(tracks->DrawMaterial()->GetFloat("_Strength"), 2.0f);
}

TEST_F(SnowTracksTest, EachPieceShowsItsOwnCopyOfTheSharedMaterial) {
    BuildTwoPieces({0, 20, 30});
    const auto shared = engine::Material::Load("Materials/SnowGround");
    const auto* a = pieceA->Object().Get<engine::MeshInstance>();
    const auto* b = pieceB->Object().Get<engine::MeshInstance>();
    EXPECT_EQ(a->GetMaterial(), pieceA->GetMaterial());
    EXPECT_NE(a->GetMaterial(), shared);
    EXPECT_NE(a->GetMaterial(), b->GetMaterial());
    EXPECT_EQ(a->GetMaterial()->GetShader(), shared->GetShader());
    EXPECT_EQ(a->GetMaterial()->GetFloat("_GrooveDepth"), shared->GetFloat("_GrooveDepth"));
    EXPECT_EQ(a->GetMaterial()->GetColor("_TrackColor"), shared->GetColor("_TrackColor"));
    // A map bound to one piece is not seen by the other nor by the shared file's material.
    MoveBall(*ball, {0, 0.5f, -10});
    Frames(3);
    EXPECT_NE(MapOf(pieceA), nullptr);
    EXPECT_EQ(MapOf(pieceB), nullptr);
    EXPECT_FALSE(shared->HasTexture("_Splat"));
    // Until then a piece shows clean snow: a plain white texture in place of a map.
    const auto clean = pieceB->GetMaterial()->GetTexture("_Splat");
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->Width(), 1);
    EXPECT_EQ(clean->ReadRGBA8(), (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

TEST_F(SnowTracksTest, ATerrainPieceGetsItsMapAndTheTrack) {
    auto roots = LoadObjects({BallJson({0, 20, 30}),
                              R"({"name": "Hill", "tag": "Snow", "layer": "Ground", "components": [
        {"type": "Terrain", "size": [16, 2, 40], "resolution": 17, "noiseAmplitude": 0.2,
         "material": "Materials/SnowGround"},
        {"type": "Collider", "shape": "mesh"},
        {"type": "Collider", "shape": "box", "size": [16, 12, 40], "isTrigger": true, "center": [0, 6, 0]},
        {"type": "SetTerrainMaterial"}]})"});
    ball = roots[0];
    tracks = ball->Get<SnowTracks>();
    auto* terrain = roots[1]->Get<engine::Terrain>();
    auto* piece = roots[1]->Get<SetTerrainMaterial>();
    EXPECT_EQ(terrain->GetMaterial(), piece->GetMaterial());
    // Rest the ball on the hill wherever its noise puts the ground.
    engine::RaycastHit ground;
    ASSERT_TRUE(
        engine::Physics::CastRay({2, 20, 5}, {0, -1, 0}, 40.0f, engine::Layers::Mask("Ground"), ground));
    MoveBall(*ball, ground.point + glm::vec3(0, 0.5f, 0));
    Frames(4);
    ASSERT_TRUE(piece->Chanced());
    EXPECT_EQ(terrain->GetMaterial()->GetTexture("_Splat"), tracks->SplatMap());
    EXPECT_GT(MarkedTexels(*tracks->SplatMap()), 0);
    EXPECT_EQ(created, std::vector<std::string>{"Hill"});
}

TEST_F(SnowTracksTest, APieceWithoutItsRendererIsReportedByPathAndSkipped) {
    struct Case {
        std::string type;
        std::string message;
    };
    const Case cases[] = {
        {"SetPlaneMaterial", "/Bare: SetPlaneMaterial: needs a MeshInstance with a material"},
        {"SetTerrainMaterial", "/Bare: SetTerrainMaterial: needs a Terrain with a material"},
        {"TrackSkinBehaviourPlane", "/Bare: TrackSkinBehaviourPlane: needs a MeshInstance"},
        {"TrackSkinBehaviour", "/Bare: TrackSkinBehaviour: needs a Terrain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        testing::internal::CaptureStderr();
        auto roots =
            LoadObjects({BallJson({0, 0.5f, 0}), R"({"name": "Bare", "tag": "Snow", "layer": "Ground",
            "components": [{"type": "Collider", "shape": "box", "size": [4, 1, 4], "isTrigger": true},
                           {"type": ")" + c.type + R"("}]})"});
        Frames(3);  // the ball inside the bare piece's trigger, a skin selected: nothing breaks
        SkinButtonBehaviour::SkinButtonSelected.Raise(2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(roots[0]->Get<SnowTracks>()->SplatMap(), nullptr);
        world.Destroy(*roots[0]);
        world.Destroy(*roots[1]);
        Frames(1);
    }
}

}  // namespace

namespace {

// Marks are stamped per physics step, so a slow device draws as long a groove, not a
// dotted one: a second on snow is one mark per 0.02 s step at any frame rate.
TEST_F(SnowTracksTest, ASecondOnSnowLeavesOneMarkPerStepAtAnyFrameRate) {
    for (const int framesPerSecond : {60, 10}) {
        SCOPED_TRACE(std::to_string(framesPerSecond) + " fps");
        BuildTwoPieces({0, 0.5f, -10});
        const float dt = 1.0f / static_cast<float>(framesPerSecond);
        for (int i = 0; i < framesPerSecond / 5; ++i) world.Frame(dt);  // the piece hands over its map
        ASSERT_NE(MapOf(pieceA), nullptr);
        const int before = tracks->PaintCount();
        for (int i = 0; i < framesPerSecond; ++i) world.Frame(dt);
        EXPECT_EQ(tracks->PaintCount() - before, 50);
        for (engine::SceneObject* root : {ball, &pieceA->Object(), &pieceB->Object()}) world.Destroy(*root);
        world.Frame(0.0f);
        created.clear();
    }
}

}  // namespace
