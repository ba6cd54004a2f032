/*
 * Turns the scene's non-template objects into JSON, and converts between objects and paths of
 * names. DumpScene walks each root's tree and appends one flat entry per object, so nesting shows
 * in the paths alone. Registered fields are written by their own write functions, which get a
 * DumpWriter to name the objects and assets they refer to. Ranks in a path count from 0 among
 * siblings of the same name, and ObjectPath leaves rank 0 out.
 */
#include "engine/scene/scene_dump.h"

#include <glm/vec3.hpp>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

std::vector<GameObject*> Siblings(const GameObject& object) {
    std::vector<GameObject*> out;
    if (const Transform* parent = object.transform().parent()) {
        for (Transform* child : parent->children()) out.push_back(&child->gameObject());
    } else {
        // Scene::roots() includes templates, which are skipped so that they don't shift the ranks
        // of live roots.
        for (GameObject* root : object.scene().roots())
            if (!root->isTemplate()) out.push_back(root);
    }
    return out;
}

// The name of an object among its siblings, with its rank when the name repeats.
std::string Step(const GameObject& object) {
    int rank = 0;
    for (const GameObject* sibling : Siblings(object)) {
        if (sibling == &object) break;
        if (sibling->name() == object.name()) ++rank;
    }
    // With siblings Bay, Lamp, Bay, the last one passes one earlier Bay and becomes "Bay[1]",
    // while the first stays "Bay".
    return rank == 0 ? object.name() : object.name() + "[" + std::to_string(rank) + "]";
}

class DumpWriter final : public DataWriter {
public:
    explicit DumpWriter(const AssetNamer& nameAsset) : nameAsset_(nameAsset) {}

    Json NameOf(const Object* object) override {
        if (!object) return nullptr;
        if (auto* go = dynamic_cast<const GameObject*>(object)) return ObjectPath(*go);
        // A component has no path of its own, so it is named by its object's path plus its class.
        if (auto* c = dynamic_cast<const Component*>(object))
            return Json{{"object", ObjectPath(c->gameObject())}, {"component", c->type().name()}};
        return nullptr;
    }
    Json NameOfAsset(const void* asset, std::string_view kind) override {
        return nameAsset_ ? nameAsset_(asset, kind) : Json(nullptr);
    }

private:
    // Held by reference: the namer must outlive the writer, as DumpScene's argument outlives its
    // local writer.
    const AssetNamer& nameAsset_;
};

Json Vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

void DumpOne(const GameObject& object, DumpWriter& writer, Json& out) {
    Json components = Json::array();
    for (const auto& c : object.components()) {
        Json fields = Json::object();
        // A field without a write function is left out of the dump.
        for (const FieldInfo& field : c->type().fields())
            if (field.write) fields[field.name] = field.write(*c, writer);
        components.push_back(
            Json{{"type", c->type().name()}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    out.push_back(Json{{"path", ObjectPath(object)},
                       {"activeSelf", object.activeSelf()},
                       {"activeInHierarchy", object.activeInHierarchy()},
                       {"layer", object.layer()},
                       {"position", Vec(object.transform().position())},
                       {"forward", Vec(object.transform().forward())},
                       {"components", components}});
}

// Depth first, parents before children, without recursion: a chain may be very deep.
void DumpObject(const GameObject& root, DumpWriter& writer, Json& out) {
    std::vector<const GameObject*> stack{&root};
    while (!stack.empty()) {
        const GameObject* object = stack.back();
        stack.pop_back();
        DumpOne(*object, writer, out);
        const auto& children = object->transform().children();
        // Pushed in reverse because the stack pops the last one first: for children A, B it pushes
        // B then A, so A's whole subtree is written before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
}

}  // namespace

std::string ObjectPath(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    std::string path;
    // The chain was gathered from the object up to its root, so it is read backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += Step(**it);
    }
    return path;
}

GameObject* FindObjectByPath(const Scene& scene, std::string_view path) {
    std::vector<GameObject*> level;
    for (GameObject* root : scene.roots())
        if (!root->isTemplate()) level.push_back(root);
    GameObject* found = nullptr;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // "Name[2]": the third of that name; "Name": the first.
        int rank = 0;
        if (step.size() > 2 && step.back() == ']') {
            const std::size_t open = step.rfind('[');
            if (open != std::string_view::npos) {
                const std::string digits(step.substr(open + 1, step.size() - open - 2));
                // At most eight digits, so std::stoi cannot overflow; anything else in the
                // brackets stays part of the name.
                if (!digits.empty() && digits.size() < 9 &&
                    digits.find_first_not_of("0123456789") == std::string::npos) {
                    rank = std::stoi(digits);
                    step = step.substr(0, open);
                }
            }
        }
        found = nullptr;
        // The rank drops only on a candidate that has the name and isn't queued for destruction.
        // For "Bay[2]" it goes 2, 1, 0 and the third such Bay is taken.
        for (GameObject* candidate : level)
            if (candidate->name() == step && !candidate->isDestroyQueued() && rank-- == 0) {
                found = candidate;
                break;
            }
        if (!found) return nullptr;
        level.clear();
        for (Transform* child : found->transform().children())
            level.push_back(&child->gameObject());
    }
    // Still null for an empty path, since the loop never ran.
    return found;
}

Json DumpScene(const Scene& scene, const AssetNamer& nameAsset) {
    DumpWriter writer(nameAsset);
    Json objects = Json::array();
    for (const GameObject* root : scene.roots())
        if (!root->isTemplate()) DumpObject(*root, writer, objects);
    return Json{{"frame", scene.frameIndex()}, {"time", scene.time().time}, {"objects", objects}};
}

}  // namespace engine
