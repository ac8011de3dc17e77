#pragma once
// Registers the autoplay components with the engine.
void RegisterAutoplayComponents();
