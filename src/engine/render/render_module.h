#pragma once
// Registration of the rendering layer: its component types under the names data files
// use, and the loaders of shaders, textures and materials.
namespace engine {

// Registers Camera, Light, RenderSettings, MeshInstance, Terrain and Particles, and the
// resource loaders for Shader ("Shaders/Name"), Texture (image paths) and Material
// ("Materials/Name"). Safe to call more than once.
void RegisterRenderModule();

}  // namespace engine
