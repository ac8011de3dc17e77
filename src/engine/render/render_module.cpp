/*
 * Ties the component types of the rendering layer to their registry names, then lets shaders,
 * textures and materials register their own loaders; it keeps no state itself.
 */
#include "engine/render/render_module.h"

#include "engine/data/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"

namespace engine {

void RegisterRenderModule() {
    // The strings are what data files refer to, so renaming a class must leave its string
    // unchanged.
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<RenderSettings>("RenderSettings");
    ComponentRegistry::Register<MeshInstance>("MeshInstance");
    ComponentRegistry::Register<Terrain>("Terrain");
    ComponentRegistry::Register<Particles>("Particles");
    Shader::RegisterLoader();
    Texture::RegisterLoader();
    Material::RegisterLoader();
}

}  // namespace engine
