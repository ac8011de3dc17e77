#pragma once
// Registration of the physics layer: its component types under the names data files
// use, and the project's tag and layer lists (assets/Project.json).
#include <string>

namespace engine {

// Registers "RigidBody", "Collider" and "Joint" with the ComponentRegistry.
void RegisterPhysicsModule();

// Reads the project file (default "Project.json" under the assets root) into Layers and
// the layer collision rules; throws DataError naming the file and field on bad data.
void LoadProject(const std::string& path = "Project.json");

}  // namespace engine
