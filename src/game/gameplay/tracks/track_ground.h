#pragma once
// Base of the ground pieces that carry the ball's track (SetPlaneMaterial, SetTerrainMaterial):
// gives the piece its own copy of its renderer's material, so its splat map and skin belong to it
// alone, holds the piece's splat map, and hands the material to the ball's SnowTracks the first
// time the ball enters the piece's trigger.
// Responsible for: the map made ready before the ball arrives (TrackGrounds prepares one piece a
// frame), binding it when the first mark lands, and where a world point falls in the piece's
// map, so a mark that spills over a join lands in both pieces as one mark.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"
#include "engine/render/renderable.h"

class TrackGround : public engine::Component {
public:
    // The piece's own copy of its material; null when the piece has no renderer.
    const std::shared_ptr<engine::Material>& GetMaterial() const { return _material; }
    bool Chanced() const { return _chanced; }  // the material has gone to a SnowTracks

    // Readies a clean map for the piece without showing it; false when there was nothing to do.
    bool PrepareMap();
    engine::RenderTarget* PreparedMap() const { return _prepared.get(); }  // ready, not yet shown
    // The piece's map, bound to its material as "_Splat" first if it is not yet: the prepared one,
    // or one made now. Logs splat_map_created once per piece. Null without a material.
    engine::RenderTarget* BindMap();
    engine::RenderTarget* BoundMap() const { return _bound.get(); }  // null until BindMap

    // Texel coordinates (texels of a map of `mapSize`) of the point of this piece's surface under
    // or over `world`, also outside the piece; nullopt when the piece's mesh is not mapped flat
    // onto its map or the point is far above or below it.
    std::optional<glm::vec2> TexelAt(glm::vec3 world, int mapSize) const;
    // The linear map from texel offsets in this piece's map to texel offsets in `other`'s, both of
    // `mapSize`: how one world-space mark measured on `other` looks on this piece.
    glm::mat2 TexelAxesTo(const TrackGround& other, int mapSize) const;

protected:
    // Takes the renderer's material (a copy) and its mesh's mapping; with no renderer or no
    // material reports `problem` on stderr under the object's path and leaves the piece alone.
    void Adopt(engine::Renderable* renderer, const std::string& problem);
    void OnEnabled() override;   // listed with the world's TrackGrounds
    void OnDisabled() override;  // no longer listed
    // The first entry of a collider whose object has a SnowTracks hands it the material.
    void OnTriggerEntered(engine::Collider& other) override;

private:
    // texture coordinate = xzToUv × (local xz − originXz) + originUv on the whole mesh.
    struct FlatMapping {
        glm::vec2 originXz{0.0f};
        glm::vec2 originUv{0.0f};
        glm::mat2 xzToUv{1.0f};
        float lowestY = 0.0f, highestY = 0.0f;
    };
    static std::optional<FlatMapping> MappingOf(const engine::Mesh& mesh);

    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::RenderTarget> _prepared;
    std::shared_ptr<engine::RenderTarget> _bound;
    std::optional<FlatMapping> _mapping;
    bool _chanced = false;
};
