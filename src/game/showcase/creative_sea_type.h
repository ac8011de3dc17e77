#pragma once
// Whether a look shows the sea; also the key of the scene's sea objects.
enum class CreativeSeaType { None = 0, Sea = 1 };
