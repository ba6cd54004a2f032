#pragma once
// Bases for components with one global instance, reached through Instance().
//
// Singleton<T>: the most recently awoken instance is the one. PersistentSingleton<T>: the first
// instance stays; a later one destroys its own object on Awake. A class that overrides Awake
// calls the base's Awake first. Instance() reads as null once the instance is destroyed.

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() { return instance_.get(); }

    void Awake() override { instance_ = static_cast<T*>(this); }

private:
    static inline Ref<T> instance_;
};

template <class T>
class PersistentSingleton : public Component {
public:
    static T* Instance() { return instance_.get(); }

    void Awake() override {
        if (T* existing = instance_.get(); existing && existing != this) {
            scene().Destroy(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
    }

    /// False for a duplicate that is destroying itself; derived Awake stops there.
    bool IsTheInstance() const { return instance_.get() == this; }

private:
    static inline Ref<T> instance_;
};

}  // namespace engine
