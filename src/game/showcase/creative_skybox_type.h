#pragma once
// Whether a look draws its own sky material (Skybox) or the scene's plain gradient (None).
enum class CreativeSkyboxType { None = 0, Skybox = 1 };
