#pragma once
// Whether a look switches the scene's distance fog on with its own colour.
enum class CreativeFogType { None = 0, Fog = 1 };
