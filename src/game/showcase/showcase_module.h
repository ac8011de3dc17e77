#pragma once
// Registers the showcase's component types (CreativeController, CreativeIsland,
// WaterSurface, CreativeLookSwitch) and the loader of its looks ("Looks/Name").
void RegisterShowcaseComponents();
