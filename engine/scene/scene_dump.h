#pragma once
// The live scene as JSON, for tests and level designers (`--dump`): each live object by its
// path of names, with its active flags, layer and world position, and each component with the
// values of its registered fields. Also the paths that scripts use to find objects.
//
// Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/reflect/json_codec.h"

namespace engine {

class GameObject;
class Scene;

/// "Yard/Parking Lot 1": the names from the root down, '/' between them. Among siblings of
/// the same name, the second and later take their place in brackets ("Bay Line[2]").
std::string ObjectPath(const GameObject& object);

/// The live (non-template) object at `path`, or nullptr. The bracket of a name may be left
/// out to mean the first of that name.
GameObject* FindObjectByPath(const Scene& scene, std::string_view path);

/// Names assets in the dump (a file, a model part); null for an asset with no name.
using AssetNamer = std::function<Json(const void* asset, std::string_view kind)>;

Json DumpScene(const Scene& scene, const AssetNamer& nameAsset = {});

}  // namespace engine
