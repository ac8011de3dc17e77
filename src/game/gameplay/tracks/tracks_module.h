#pragma once
// Registration of the snow-track and ground-skin components with the engine.

// Registers SnowTracks, SetPlaneMaterial, SetTerrainMaterial, TrackSkinBehaviour and
// TrackSkinBehaviourPlane under their class names.
void RegisterTracksComponents();
