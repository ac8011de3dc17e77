#pragma once
// Registers the run's component types (input, ball, hero, cameras, finish area) so
// scene and level files can name them.
void RegisterGameplayComponents();
