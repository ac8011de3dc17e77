// Splat maps across levels: a map given back is reused clean, a level's pieces get their maps
// ready one a frame before the ball arrives, and maps a smaller level leaves idle are freed.
#include "game/gameplay/tracks/splat_map_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/shader.h"
#include "game/gameplay/tracks/set_plane_material.h"
#include "tracks_fixture.h"

namespace {

using tracks_test::MarkedTexels;

class SplatMapPoolTest : public TracksFixture {
protected:
    std::vector<SetPlaneMaterial*> BuildPieces(int count) {
        std::vector<std::string> objects{BallJson({0, 20, 50})};
        for (int i = 0; i < count; ++i)
            objects.push_back(PieceJson("Piece" + std::to_string(i), -20.0f - 40.0f * static_cast<float>(i)));
        roots = LoadObjects(objects);
        std::vector<SetPlaneMaterial*> pieces;
        for (std::size_t i = 1; i < roots.size(); ++i) pieces.push_back(roots[i]->Get<SetPlaneMaterial>());
        return pieces;
    }
    void DestroyAll() {
        for (engine::SceneObject* root : roots) world.Destroy(*root);
        Frames(1);
    }
    std::vector<engine::SceneObject*> roots;
};

TEST_F(SplatMapPoolTest, AMapGivenBackIsReusedCleanInsteadOfANewOne) {
    engine::Material brush(engine::Shader::Find("SnowDraw"));
    engine::RenderTarget* first = nullptr;
    {
        auto map = SplatMapPool::Acquire();
        first = map.get();
        brush.SetVector("_Coordinate", {0.5f, 0.5f, 0, 0});
        brush.SetFloat("_Strength", 3.0f);
        TrackBrush::Paint(*map, brush, PaintMethod::BrushRectangle);
        ASSERT_GT(MarkedTexels(*map), 0);
    }
    const std::size_t created = SplatMapPool::CreatedCount();
    EXPECT_GE(SplatMapPool::IdleCount(), 1u);
    auto again = SplatMapPool::Acquire();
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(SplatMapPool::CreatedCount(), created);
    EXPECT_EQ(MarkedTexels(*again), 0);  // the last level's track is gone
}

TEST_F(SplatMapPoolTest, EachPieceHasAReadyMapOneFrameAfterAnotherBeforeTheBallArrives) {
    const std::vector<SetPlaneMaterial*> pieces = BuildPieces(3);
    const auto ready = [&] {
        return std::count_if(pieces.begin(), pieces.end(),
                             [](const SetPlaneMaterial* p) { return p->PreparedMap() != nullptr; });
    };
    std::vector<long> readyAfterFrame;
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        readyAfterFrame.push_back(ready());
    }
    EXPECT_EQ(readyAfterFrame, (std::vector<long>{1, 2, 3, 3}));
    for (const SetPlaneMaterial* piece : pieces) {
        // Ready, clean, and not shown yet: the piece still shows the one-texel clean snow.
        EXPECT_EQ(MarkedTexels(*piece->PreparedMap()), 0);
        EXPECT_EQ(piece->GetMaterial()->GetTexture("_Splat")->Width(), 1);
    }
    // The ball's arrival binds the map made ready for the piece.
    engine::RenderTarget* prepared = pieces[0]->PreparedMap();
    MoveBall(*roots[0], {0, 0.5f, -10});
    Frames(3);
    EXPECT_EQ(pieces[0]->GetMaterial()->GetTexture("_Splat").get(), prepared);
    EXPECT_EQ(roots[0]->Get<SnowTracks>()->SplatMap().get(), prepared);
    EXPECT_GT(MarkedTexels(*prepared), 0);
    DestroyAll();
}

TEST_F(SplatMapPoolTest, ALevelWithFewerPiecesReusesTheLastOnesMapsAndFreesTheRest) {
    BuildPieces(3);
    Frames(4);
    DestroyAll();
    EXPECT_GE(SplatMapPool::IdleCount(), 3u);
    const std::size_t created = SplatMapPool::CreatedCount();
    const std::vector<SetPlaneMaterial*> pieces = BuildPieces(1);
    Frames(3);
    ASSERT_NE(pieces[0]->PreparedMap(), nullptr);
    EXPECT_EQ(SplatMapPool::CreatedCount(), created);  // reused, not made
    EXPECT_EQ(SplatMapPool::IdleCount(), 0u);          // the two left over went back to the driver
    DestroyAll();
}

}  // namespace
