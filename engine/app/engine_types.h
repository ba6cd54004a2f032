#pragma once
// Registers every component class of the engine with the type registry, so that scene data can
// name them before any code has used them. Call once at start-up, before loading a scene.

namespace engine {

void RegisterEngineTypes();

}  // namespace engine
