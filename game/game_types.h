#pragma once
// Registers every component class and data asset record the game's scenes may name (the
// engine's included). Call once at start-up, before loading a scene.

namespace garage {

void RegisterGameTypes();

}  // namespace garage
