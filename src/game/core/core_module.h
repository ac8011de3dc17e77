#pragma once
// Registers the core services' component types (stored data, configuration, object
// pool) under the names scene files use.
void RegisterCoreComponents();  // idempotent; call before loading a scene
