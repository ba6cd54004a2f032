/*
 * Turns JSON data files into game objects, templates and data asset records, and takes back what a
 * load made when it fails. A load runs in two passes: the first builds the object tree, fills the
 * id table and queues the components' JSON; the second sets fields, so references can point
 * forward. One FileLoad carries this state for one file and also serves as the reader that field
 * codecs call for references, records and assets. A template or record loaded on the way is listed
 * with the load that named it, so that rolling back the outer load removes it too. Scenes are
 * assembled under a staging template and leave it only after both passes succeed.
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <initializer_list>
#include <utility>

#include "engine/core/data_path.h"
#include "engine/core/load_error.h"
#include "engine/reflect/data_asset_types.h"
#include "engine/reflect/json_parse.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// An object nested kMaxDepth deep sits at JSON depth 2 * kMaxDepth + 3 ({"objects": [{"children":
// [...); its components and fields need a few levels more.
static_assert(kMaxJsonDepth >= 2 * SceneLoader::kMaxDepth + 16);

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Places are JSON pointers. A key is escaped before it is appended, so that a slash inside it
// cannot read as a further step.
std::string Child(const std::string& place, std::string_view step) {
    return place + "/" + DataError::EscapePointer(step);
}

// An array index needs no escaping: Child("/objects", 2) gives "/objects/2".
std::string Child(const std::string& place, std::size_t index) {
    return place + "/" + std::to_string(index);
}

// Refuses keys outside `allowed`, naming the ones that are.
void CheckKeys(const Json& j, std::initializer_list<const char*> allowed, const char* what) {
    // The pointer thrown is relative to `j`, since this function does not know where `j` sits.
    // At() or a caller's Fault place supplies the front part.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::any_of(allowed.begin(), allowed.end(),
                        [&](const char* key) { return it.key() == key; }))
            continue;
        std::string list;
        for (const char* key : allowed) list += (list.empty() ? "" : ", ") + std::string(key);
        throw DataError("/" + DataError::EscapePointer(it.key()),
                        "unknown key " + Quoted(it.key()) + " (" + what + " has " + list + ")");
    }
}

}  // namespace

Json ParseJson(std::string_view bytes, const std::string& file) {
    try {
        return ParseJsonBounded<Json>(bytes);
    } catch (const JsonTextError& e) {
        // Text nested too deep may still be well-formed, so its message goes out without the "not
        // valid JSON" prefix.
        if (e.tooDeep()) throw LoadError(file, "", e.what());
        throw LoadError(file, "", std::string("not valid JSON: ") + e.what());
    }
}

Json ReadJsonFile(const std::filesystem::path& root, std::string_view path) {
    return ParseJson(ReadDataFile(root, path), std::string(path));
}

// Shared rule for what an id plus an index means. A target that accepts objects takes the object
// itself and allows index 0 only; otherwise the index counts the matching components, in the
// object's own component order.
Object* PickRefTarget(GameObject& object, const RefTarget& target, std::size_t index,
                      std::string_view named) {
    if (target.accepts(object)) {
        if (index == 0) return &object;
        throw DataError("", "an object reference has no index");
    }
    // `seen++` sits last in the && chain, so it counts matching components that are not queued for
    // destruction. When the loop ends without a return, `seen` is the total: index 2 on an object
    // with two matches compares 0 and 1, then fails with "has only 2".
    std::size_t seen = 0;
    for (const auto& c : object.components())
        if (!c->isDestroyQueued() && target.accepts(*c) && seen++ == index) return c.get();
    if (seen == 0) throw DataError("", "object " + Quoted(named) + " has no " + target.kind);
    throw DataError(
        "", "object " + Quoted(named) + " has only " + std::to_string(seen) + " " + target.kind);
}

// One file being read: its ids, the components whose fields are still to be set, and the
// templates it brought in (discarded with it if it fails).
class SceneLoader::FileLoad final : public DataReader {
public:
    FileLoad(SceneLoader& loader, std::string path) : loader_(loader), path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    LoadError Fault(const std::string& place, const std::string& message) const {
        return LoadError(path_, place, message);
    }

    // Runs `fn`, turning its data faults into this file's LoadError at `place`.
    template <class Fn>
    auto At(const std::string& place, Fn&& fn) -> decltype(fn()) {
        // Calls to At() nest, so the handlers must tell a fault that already has its place from
        // one that still needs it.
        try {
            return fn();
        } catch (const LoadError& e) {
            // A LoadError for this file was placed by an inner call, and placing it again would
            // replace the precise pointer with a wider one.
            if (e.file() == path_) throw;
            // A file this one names is at fault: say where it is named, for the designer.
            throw LoadError(
                e.file(), e.place(),
                e.message() + " (named at " + path_ + ": " + (place.empty() ? "/" : place) + ")");
        } catch (const DataError& e) {
            // The DataError pointer is relative to `place`: "/root/transform" with pointer
            // "/scale" becomes "/root/transform/scale".
            throw Fault(place + e.pointer(), e.what());
        } catch (const Json::exception& e) {
            throw Fault(place, e.what());
        } catch (const std::exception& e) {
            throw Fault(place, e.what());
        }
    }

    // First pass for one object and, by recursion, its children. Name, id, active flag, layer and
    // transform are applied at once; components are added but their fields only queued. The object
    // joins its parent as soon as it is created, so after a throw the caller can drop the whole
    // partial tree by its root.
    GameObject& BuildObject(const Json& j, GameObject* parent, const std::string& place, int depth,
                            bool templateRoot) {
        // Depth starts at 0 for a file's top objects, so depth 128 passes and 129 is refused. This
        // also bounds the recursion below.
        if (depth > kMaxDepth)
            throw Fault(place, "objects are nested deeper than " + std::to_string(kMaxDepth));
        if (!j.is_object()) throw Fault(place, "expected an object");
        // Keys are checked before the object is created, so a misspelt key costs no cleanup of its
        // own.
        At(place, [&] {
            CheckKeys(
                j,
                {"id", "name", "active", "layer", "transform", "components", "children", "comment"},
                "an object");
        });
        std::string name = "Object";
        if (j.contains("name")) {
            if (!j["name"].is_string()) throw Fault(Child(place, "name"), "expected a string");
            name = j["name"].get<std::string>();
        }
        // A template root has no parent, and `parent` goes unused for it.
        GameObject& object = templateRoot ? loader_.scene_.CreateTemplate(name)
                                          : loader_.scene_.CreateObject(name, parent);
        // Recorded before anything else can throw, because LoadTemplateFrom finds the partial tree
        // to discard through this pointer.
        if (templateRoot) templateRoot_ = &object;
        if (j.contains("id")) {
            const Json& id = j["id"];
            if (!id.is_string() || id.get<std::string>().empty())
                throw Fault(Child(place, "id"), "expected a non-empty string");
            const std::string key = id.get<std::string>();
            // emplace leaves an existing entry alone, so on a duplicate `it` is the first use and
            // its place can be reported.
            auto [it, inserted] = ids_.emplace(key, IdEntry{&object, Child(place, "id")});
            if (!inserted)
                throw Fault(Child(place, "id"), "id " + Quoted(key) + " is used twice (first at " +
                                                    it->second.place + ")");
        }
        if (j.contains("active")) {
            bool active = true;
            At(Child(place, "active"), [&] { JsonCodec<bool>::Read(j["active"], active, *this); });
            object.SetActive(active);
        }
        if (j.contains("layer")) {
            int layer = 0;
            // The range test runs inside At() so that its empty pointer resolves to the layer's
            // place. Layers 0 and 31 are accepted, 32 is not.
            At(Child(place, "layer"), [&] {
                JsonCodec<int>::Read(j["layer"], layer, *this);
                if (layer < 0 || layer > 31) throw DataError("", "expected a layer from 0 to 31");
            });
            object.SetLayer(layer);
        }
        if (j.contains("transform"))
            ReadTransform(j["transform"], object, Child(place, "transform"));
        if (j.contains("components"))
            AddComponents(j["components"], object, Child(place, "components"));
        if (j.contains("children")) {
            const Json& children = j["children"];
            if (!children.is_array())
                throw Fault(Child(place, "children"), "expected a list of objects");
            for (std::size_t i = 0; i < children.size(); ++i)
                BuildObject(children[i], &object, Child(Child(place, "children"), i), depth + 1,
                            false);
        }
        return object;
    }

    // Every component's fields, once all objects of the file exist (references may point
    // forward).
    void SetFields() {
        // Second pass. Entries hold pointers into the parsed document, so the caller's Json must
        // still be alive and unchanged here.
        for (const Pending& p : pending_) {
            Component& component = *p.component;
            const TypeInfo& type = component.type();
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                const std::string place = Child(p.place, it.key());
                // "enabled" belongs to the component itself and is taken before the registry
                // lookup, so a reflected field of that name would not be reached from data.
                if (it.key() == "enabled") {
                    bool enabled = true;
                    At(place, [&] { JsonCodec<bool>::Read(it.value(), enabled, *this); });
                    component.SetEnabled(enabled);
                    continue;
                }
                // Three refusals with separate messages: no such field, a field data may not set,
                // and a field without a reader. The last test also guards the call through
                // `field->read` below.
                const FieldInfo* field = type.FindField(it.key());
                if (!field)
                    throw Fault(place, type.name() + " has no field named " + Quoted(it.key()));
                if (field->readOnly)
                    throw Fault(place, "field " + Quoted(it.key()) + " of " + type.name() +
                                           " is read-only: the game sets it while playing");
                if (!field->read)
                    throw Fault(place, "field " + Quoted(it.key()) + " of " + type.name() +
                                           " cannot be set from scene data");
                // Passing *this as the reader is what routes references inside the value back to
                // ResolveRef, and named records to DataAsset.
                At(place, [&] { field->read(component, it.value(), *this); });
            }
            // Must follow the loop over the fields, since it inspects the references as they now
            // stand in the component.
            CheckRequired(p);
        }
        pending_.clear();
    }

    GameObject* templateRoot() const { return templateRoot_; }
    // What this load added to the loader's caches, undone if the load (or the one that
    // brought it in) fails.
    std::vector<GameObject*>& newTemplates() { return newTemplates_; }
    std::vector<std::string>& newDataAssets() { return newDataAssets_; }
    void AdoptFrom(FileLoad& other) {
        // Moves responsibility rather than sharing it: the other load's lists are emptied, so
        // rolling it back later would not remove what this load now answers for.
        newTemplates_.insert(newTemplates_.end(), other.newTemplates_.begin(),
                             other.newTemplates_.end());
        newDataAssets_.insert(newDataAssets_.end(), other.newDataAssets_.begin(),
                              other.newDataAssets_.end());
        other.newTemplates_.clear();
        other.newDataAssets_.clear();
    }

    // DataReader
    Object* ResolveRef(const Json& value, const RefTarget& target) override {
        // Null is accepted here for every kind of target. Whether the field may stay null is
        // decided later by CheckRequired.
        if (value.is_null()) return nullptr;
        GameObject* object = nullptr;
        std::size_t index = 0;
        std::string named;
        if (value.is_string()) {
            named = value.get<std::string>();
            // A bare string is the short form of {"id": ...} with index 0.
            object = FindId(named);
        } else if (value.is_object() && value.contains("template")) {
            CheckKeys(value, {"template"}, "a template reference");
            if (!value["template"].is_string())
                throw DataError("/template", "expected the path of a template file");
            named = value["template"].get<std::string>();
            try {
                // Passing `this` lists a newly loaded template with the current load. `index`
                // stays 0, so the reference means the template's root or its first matching
                // component.
                object = &loader_.LoadTemplateFrom(named, this);
            } catch (const DataError& e) {
                // A cycle or an overlong chain is thrown without knowing the key it was named
                // under, so the step is added here.
                throw e.Under("template");
            }
        } else if (value.is_object() && value.contains("id")) {
            CheckKeys(value, {"id", "index"}, "a reference");
            if (!value["id"].is_string()) throw DataError("/id", "expected an object id");
            named = value["id"].get<std::string>();
            object = FindId(named);
            if (value.contains("index")) {
                int i = 0;
                try {
                    JsonCodec<int>::Read(value["index"], i, *this);
                } catch (const DataError& e) {
                    throw e.Under("index");
                }
                // Tested before the cast: -1 would turn into a huge size_t and be reported as too
                // few components.
                if (i < 0) throw DataError("/index", "expected 0 or more");
                index = static_cast<std::size_t>(i);
            }
        } else {
            throw DataError("",
                            "expected an object id, {\"id\": ..., \"index\": n}, "
                            "{\"template\": path} or null");
        }
        return PickRefTarget(*object, target, index, named);
    }

    std::shared_ptr<const void> DataAsset(
        std::string_view path, std::type_index, std::string_view typeName,
        const std::function<std::shared_ptr<const void>(const Json&)>& read) override {
        // The type_index is not used; the type name alone is compared with the file's "asset"
        // kind.
        return loader_.ReadDataAsset(path, typeName, read, *this);
    }

    AssetLibrary& assets() override {
        if (!loader_.assets_) throw DataError("", "meshes and materials cannot be loaded here");
        return *loader_.assets_;
    }

private:
    struct IdEntry {
        // Points into the tree being built, which the scene owns.
        GameObject* object;
        std::string place;
    };
    struct Pending {
        Component* component;
        // Borrowed from the document held by the function that created this FileLoad.
        const Json* fields;
        std::string place;
    };

    // A required reference left out, null, or an empty list: the component could not work.
    void CheckRequired(const Pending& p) const {
        Component& component = *p.component;
        for (const FieldInfo& field : component.type().fields()) {
            if (!field.required) continue;
            // Being written is judged from the JSON, being null or empty from the component. A
            // default value in the component therefore does not satisfy a required field that data
            // leaves out.
            const bool written = p.fields->contains(field.name);
            bool any = false;
            bool null = false;
            // The visitor runs once per reference the field holds. An empty list leaves `any`
            // false and is reported as "empty"; a list of three with one null sets `null` and is
            // refused as well.
            field.visitRefs(component, [&](RefBase& ref) {
                any = true;
                null = null || !ref;
            });
            if (written && any && !null) continue;
            // A missing field has no pointer of its own, so the fault is placed at the component
            // instead.
            throw Fault(written ? Child(p.place, field.name) : p.place,
                        "object " + Quoted(component.gameObject().name()) + ": " +
                            component.type().name() + "." + field.name + " is required but " +
                            (!written ? "missing"
                             : any    ? "null"
                                      : "empty"));
        }
    }

    // Ids are looked up within this file only. The table is complete once BuildObject has returned
    // for the last top object, which is why fields wait for the second pass.
    GameObject* FindId(const std::string& id) const {
        auto it = ids_.find(id);
        if (it == ids_.end())
            throw DataError("", "no object with id " + Quoted(id) + " in this file");
        return it->second.object;
    }

    void ReadTransform(const Json& j, GameObject& object, const std::string& place) {
        // One At() covers the whole transform, so the helpers throw pointers relative to it, such
        // as "/rotation". Parts left out keep the values the new object already has.
        At(place, [&] {
            if (!j.is_object())
                throw DataError("", "expected {\"position\", \"rotation\", \"scale\"}");
            CheckKeys(j, {"position", "rotation", "scale"}, "a transform");
            glm::vec3 v{0.0f};
            if (j.contains("position")) {
                ReadUnder(j["position"], v, "position");
                object.transform().SetLocalPosition(v);
            }
            if (j.contains("rotation")) {
                ReadUnder(j["rotation"], v, "rotation");
                // Data gives Euler angles in degrees and glm wants radians: [0, 90, 0] becomes a
                // quarter turn about the y axis.
                object.transform().SetLocalRotation(glm::quat(glm::radians(v)));
            }
            if (j.contains("scale")) {
                // A single number scales evenly: 2 becomes (2, 2, 2).
                if (j["scale"].is_number()) {
                    float s = 1.0f;
                    try {
                        JsonCodec<float>::Read(j["scale"], s, *this);
                    } catch (const DataError& e) {
                        throw e.Under("scale");
                    }
                    v = glm::vec3(s);
                } else {
                    ReadUnder(j["scale"], v, "scale");
                }
                object.transform().SetLocalScale(v);
            }
        });
    }

    void ReadUnder(const Json& j, glm::vec3& v, const char* key) {
        try {
            JsonCodec<glm::vec3>::Read(j, v, *this);
        } catch (const DataError& e) {
            throw e.Under(key);
        }
    }

    void AddComponents(const Json& j, GameObject& object, const std::string& place) {
        if (!j.is_object()) throw Fault(place, "expected an object of components by class name");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string typePlace = Child(place, it.key());
            // The lookup runs inside At() so that anything it throws is placed at the class name;
            // a plain miss returns null and is refused next.
            const TypeInfo* type =
                At(typePlace, [&] { return TypeRegistry::Instance().Find(it.key()); });
            if (!type) throw Fault(typePlace, "unknown component " + Quoted(it.key()));
            const Json& value = it.value();
            // A list adds several components of one class, placed as "/Name/0", "/Name/1" and so
            // on. An empty list adds none.
            if (value.is_array()) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    AddOne(*type, value[i], object, Child(typePlace, i));
            } else {
                AddOne(*type, value, object, typePlace);
            }
        }
    }

    void AddOne(const TypeInfo& type, const Json& fields, GameObject& object,
                const std::string& place) {
        if (!fields.is_object())
            throw Fault(place, "expected an object of " + type.name() + " fields");
        // The explicit `Component&` return type matters: a lambda without it would return a copy,
        // and At() passes on exactly the type the lambda gives.
        Component& component = At(place, [&]() -> Component& { return object.AddComponent(type); });
        // Only the address of `fields` is kept, so it must be an element of the document and not a
        // temporary.
        pending_.push_back({&component, &fields, place});
    }

    SceneLoader& loader_;
    std::string path_;
    std::map<std::string, IdEntry> ids_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> newTemplates_;
    std::vector<std::string> newDataAssets_;
    // Stays null for scenes and data assets, and for a template that fails before its root is
    // created.
    GameObject* templateRoot_ = nullptr;
};

SceneLoader::SceneLoader(Scene& scene, std::filesystem::path root, AssetLibrary* assets)
    : scene_(scene), assets_(assets), root_(std::move(root)) {}

SceneLoader::~SceneLoader() = default;

std::vector<GameObject*> SceneLoader::LoadScene(std::string_view path) {
    return LoadSceneFile(path, true);
}

std::vector<GameObject*> SceneLoader::LoadSceneFile(std::string_view path, bool goLive) {
    // Declared ahead of `file`, and so destroyed after it, because the queued components point
    // into this document.
    const Json doc = ReadJsonFile(root_, path);
    FileLoad file(*this, std::string(path));
    if (!doc.is_object() || !doc.contains("objects"))
        throw file.Fault("", "a scene file is an object with a list of \"objects\"");
    file.At("", [&] { CheckKeys(doc, {"objects", "comment"}, "a scene file"); });
    const Json& objects = doc["objects"];
    if (!objects.is_array()) throw file.Fault("/objects", "expected a list of objects");

    // Everything is built inside one template tree, which nothing hears, and moved out at the
    // end.
    GameObject& staging = scene_.CreateTemplate("Loading " + std::string(path));
    // Top objects in file order. The index here equals the index in "objects", which later places
    // a failure to start.
    std::vector<GameObject*> made;
    try {
        for (std::size_t i = 0; i < objects.size(); ++i)
            made.push_back(&file.BuildObject(objects[i], &staging, Child("/objects", i), 0, false));
        file.SetFields();
    } catch (...) {
        // Rollback removes the templates and records that came in with this file; the staging tree
        // is not in those lists and needs its own Discard.
        Rollback(file);
        Discard(staging);
        throw;
    }
    // Check-only mode: both passes have run, so the faults they find have been thrown, and success
    // is undone just as a failure is.
    if (!goLive) {
        Rollback(file);
        Discard(staging);
        return {};
    }
    // Going live wakes the components; one that refuses its values (a concave mesh on a moving
    // body, say) takes the whole load back with it.
    for (std::size_t i = 0; i < made.size(); ++i) {
        try {
            // Leaving the staging tree is what makes an object live, one at a time, so earlier
            // ones are already running when a later one throws.
            made[i]->transform().SetParent(nullptr, false);
        } catch (const std::exception& e) {
            // Includes i, because the failing object may already have left staging. With four
            // objects and a throw at i = 2, objects 0 to 2 are destroyed here and object 3 goes
            // with the staging tree.
            for (std::size_t j = 0; j <= i; ++j) scene_.Destroy(made[j]);
            Rollback(file);
            Discard(staging);
            throw file.Fault(Child("/objects", i), std::string("cannot start: ") + e.what());
        }
    }
    // Staging has no objects left by now. Templates and records that came in stay cached, since
    // there is no rollback on this path.
    scene_.Destroy(&staging);
    return made;
}

GameObject& SceneLoader::LoadTemplate(std::string_view path) {
    return LoadTemplateFrom(path, nullptr);
}

// `from` is the load that named this template, or null for a direct request. A cached root is
// returned without being listed in `from`, so a failing load does not take down a template that
// was there before it.
GameObject& SceneLoader::LoadTemplateFrom(std::string_view path, FileLoad* from) {
    const std::string key(path);
    if (auto it = templates_.find(key); it != templates_.end()) {
        // The Ref can outlive its object, so a dead or dying root counts as absent and the file is
        // read again.
        if (GameObject* live = it->second.get(); live && !live->isDestroyQueued()) return *live;
        templates_.erase(it);
    }
    // `loading_` is the stack of templates in progress: if A names B and B names A, it holds A and
    // B when A is asked for again. The limit that follows counts the same stack, so with 32 in
    // progress a 33rd is refused.
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
        throw DataError("", "template " + Quoted(key) + " contains itself");
    // Each template file in a chain of them naming the next costs stack while it loads.
    if (loading_.size() >= static_cast<std::size_t>(kMaxTemplateChain))
        throw DataError("", "template " + Quoted(key) + " would make a chain of " +
                                std::to_string(loading_.size() + 1) +
                                " templates naming templates (from " + Quoted(loading_.front()) +
                                "); at most " + std::to_string(kMaxTemplateChain) + " may");

    const Json doc = ReadJsonFile(root_, path);
    FileLoad file(*this, key);
    if (!doc.is_object() || !doc.contains("root"))
        throw file.Fault("", "a template file is an object with one \"root\" object");
    file.At("", [&] { CheckKeys(doc, {"root", "comment"}, "a template file"); });

    // Pushed only after the file has been read and its outer shape checked, so failures up to here
    // need no pop. From here on both ways out must pop exactly once.
    loading_.push_back(key);
    try {
        file.BuildObject(doc["root"], nullptr, "/root", 0, true);
        file.SetFields();
    } catch (...) {
        loading_.pop_back();
        Rollback(file);
        // The root may be null, for instance when "root" is not an object. It is not in
        // newTemplates yet, so Rollback alone would leave it in the scene.
        if (file.templateRoot()) Discard(*file.templateRoot());
        throw;
    }
    loading_.pop_back();
    GameObject& root = *file.templateRoot();
    // Cached only when complete, so a later request cannot receive a half-built template.
    templates_[key] = Ref<GameObject>(&root);
    // What it brought in now stands or falls with whoever brought this one in.
    if (from) {
        // Nested entries go in before this root, so a rollback discards the named templates ahead
        // of the one naming them. Without `from` nobody can undo the load and everything stays
        // cached.
        from->AdoptFrom(file);
        from->newTemplates().push_back(&root);
    }
    return root;
}

std::shared_ptr<const void> SceneLoader::ReadDataAsset(
    std::string_view path, std::string_view typeName,
    const std::function<std::shared_ptr<const void>(const Json&)>& read, FileLoad& from) {
    const std::string key(path);
    if (auto it = dataAssets_.find(key); it != dataAssets_.end()) {
        // The record is held as const void, so the stored kind is the only check that keeps a
        // caller from reading it as a different type.
        if (it->second.typeName != typeName)
            throw DataError("", Quoted(key) + " holds a " + it->second.typeName + ", not a " +
                                    std::string(typeName));
        return it->second.record;
    }
    const Json doc = ReadJsonFile(root_, path);
    FileLoad file(*this, key);
    const Json fields = DataAssetFields(doc, file, typeName);
    std::shared_ptr<const void> record;
    try {
        // At() makes faults thrown by `read` name this data asset file rather than the one that
        // refers to it.
        record = file.At("", [&] { return read(fields); });
    } catch (...) {
        Rollback(file);
        throw;
    }
    // Stored after `read` has succeeded, then listed with the naming load, whose failure erases
    // the entry again.
    dataAssets_[key] = {std::string(typeName), record};
    from.AdoptFrom(file);
    from.newDataAssets().push_back(key);
    return record;
}

// An empty `typeName` skips the comparison, which lets Check accept whichever kind the file
// declares.
Json SceneLoader::DataAssetFields(const Json& doc, FileLoad& file, std::string_view typeName) {
    if (!doc.is_object() || !doc.contains("asset") || !doc["asset"].is_string())
        throw file.Fault("", "a data asset file is an object whose \"asset\" names its kind");
    const std::string kind = doc["asset"].get<std::string>();
    if (!typeName.empty() && kind != typeName)
        throw file.Fault("/asset",
                         "this file holds a " + kind + ", not a " + std::string(typeName));
    // Works on a copy, because Check still reads "asset" from the document afterwards. What
    // remains after the two erasures is treated as the record's own fields.
    Json fields = doc;
    fields.erase("asset");
    fields.erase("comment");
    return fields;
}

void SceneLoader::Check(std::string_view path) {
    // Read here only to find the kind of file; the scene and template branches read it again
    // through the normal loading path. "objects" is tested first, then "root", then "asset".
    const Json doc = ReadJsonFile(root_, path);
    if (doc.is_object() && doc.contains("objects")) {
        LoadSceneFile(path, false);
        return;
    }
    if (doc.is_object() && doc.contains("root")) {
        // The probe stands in as the naming load, so what this template brings in lands in its
        // lists and can be rolled back. A template already cached and alive leaves the probe empty
        // and therefore stays.
        FileLoad probe(*this, std::string(path));
        LoadTemplateFrom(path, &probe);
        Rollback(probe);
        return;
    }
    if (doc.is_object() && doc.contains("asset")) {
        FileLoad file(*this, std::string(path));
        const Json fields = DataAssetFields(doc, file, "");
        const std::string kind = doc["asset"].get<std::string>();
        const DataAssetType* type = FindDataAssetType(kind);
        if (!type) throw file.Fault("/asset", "unknown kind of data asset " + Quoted(kind));
        try {
            file.At("", [&] { type->check(fields, file); });
        } catch (...) {
            Rollback(file);
            throw;
        }
        // Runs on success too, since checking the fields can load templates and other records
        // through `file`.
        Rollback(file);
        return;
    }
    throw LoadError(
        std::string(path), "",
        "not a scene (\"objects\"), template (\"root\") or data asset (\"asset\") file");
}

std::string SceneLoader::TemplatePath(const GameObject& root) const {
    // Linear search by object identity, not by name. A root that was discarded has no entry and
    // yields an empty path.
    for (const auto& [path, ref] : templates_)
        if (ref.get() == &root) return path;
    return {};
}

std::string SceneLoader::DataAssetPath(const void* record) const {
    for (const auto& [path, entry] : dataAssets_)
        if (entry.record.get() == record) return path;
    return {};
}

// Discards the listed templates and erases the listed records from the cache. A record that
// someone still holds through its shared_ptr lives on. Clearing the lists makes a second call do
// nothing.
void SceneLoader::Rollback(FileLoad& file) {
    for (GameObject* t : file.newTemplates()) Discard(*t);
    for (const std::string& key : file.newDataAssets()) dataAssets_.erase(key);
    file.newTemplates().clear();
    file.newDataAssets().clear();
}

void SceneLoader::Discard(GameObject& root) {
    // Cache entries go first, while the root's address can still be matched against them. A
    // staging tree or an unfinished template has no entry, so the loop then removes nothing.
    for (auto it = templates_.begin(); it != templates_.end();)
        it = it->second.get() == &root ? templates_.erase(it) : std::next(it);
    scene_.Destroy(&root);
}

}  // namespace engine
