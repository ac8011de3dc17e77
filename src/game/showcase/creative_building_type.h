#pragma once
// Which building set a look shows (None: neither); also the key of the scene's sets.
enum class CreativeBuildingType { None = 0, Building1 = 1, Building2 = 2 };
