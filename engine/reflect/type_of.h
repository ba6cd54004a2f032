#pragma once
// TypeOf<T>() declared without its definition, and the pair of macros that compile a class's
// registration once.
//
// TypeOf<T>() instantiates T::Reflect and, for every field and operation, the readers,
// writers and copiers that go with it: the heaviest code of the whole build. Left implicit, it
// is compiled again in every file that adds a T (GameObject::AddComponent<T>), and a test file
// that builds a yard would compile dozens of classes' registrations. So the engine's and the
// game's classes compile theirs once, in their layer's type list, where one file shares the
// codecs that all of them use:
//
//     ENGINE_EXTERN_TYPE(garage::GarageRoom);   // garage_room.h, after its namespace
//     ENGINE_DEFINE_TYPE(garage::GarageRoom);   // game_types.cpp, before its namespace
//
// Both go at global scope with the class's qualified name. A class declared extern but never
// defined fails to link; one left out only compiles slower. Classes of tests and tools need
// neither.

namespace engine {

class TypeInfo;

/// The registered type of component class T, registering it on first use (type_registry.h).
template <class T>
const TypeInfo& TypeOf();

}  // namespace engine

#define ENGINE_EXTERN_TYPE(T) extern template const ::engine::TypeInfo& ::engine::TypeOf<T>()
#define ENGINE_DEFINE_TYPE(T) template const ::engine::TypeInfo& ::engine::TypeOf<T>()
