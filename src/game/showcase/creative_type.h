#pragma once
// The four scene looks: the plain look of play and three showcase looks. Values are
// stored in scene files, so they never change.
enum class CreativeType { Gameplay = 0, Creative1 = 1, Creative2 = 2, Creative3 = 3 };
