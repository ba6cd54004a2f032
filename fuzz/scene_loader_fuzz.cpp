// libFuzzer target: the bytes of one data file (a scene, a template or a data asset) loaded by
// SceneLoader with an AssetLibrary, as "scenes/fuzz.json" in a data folder of this run's own
// that holds a copy of the real scenes/ and assets/, so a mutated seed still reaches the
// templates, data assets, models and textures it names.
//
// Every input must end in success or a LoadError. Anything else (another exception, a crash, a
// sanitizer report, a hang, a leak) is a finding, and so is a load that breaks what the loader
// promises:
// - Check and the real load agree: both succeed, or both fail with the same message. The one
//   difference allowed is a scene whose components refuse to start as it goes live (Check
//   puts nothing live, so it cannot know);
// - a failed load leaves nothing in the scene (once the destroy queue is flushed).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/reflect/json_codec.h"
#include "engine/reflect/json_parse.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "game/game_types.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInput = "scenes/fuzz.json";
// Larger files are left out of the copy: a seed should not need them, and memory is limited.
constexpr std::uintmax_t kMaxCopiedBytes = std::uintmax_t{16} << 20;

fs::path& DataRoot() {
    static fs::path root;
    return root;
}

void RemoveDataRoot() {
    std::error_code error;
    if (!DataRoot().empty()) fs::remove_all(DataRoot(), error);
}

// Copies the files below `from` to `to`, folders and all (links are not followed: the loader
// refuses links out of the data folder anyway).
void CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to, error);
    if (!fs::is_directory(from, error)) return;
    for (auto it = fs::recursive_directory_iterator(from, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path target = to / it->path().lexically_relative(from);
        if (it->is_directory(error))
            fs::create_directories(target, error);
        else if (it->is_regular_file(error) && it->file_size(error) <= kMaxCopiedBytes)
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error);
    }
}

// A fresh folder with the real scenes/ and assets/ copied in, and the glTF seeds as
// assets/fuzz/ so that scene seeds reach models whether or not the real ones exist yet.
void MakeDataRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/garage-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("scene_loader_fuzz: mkdtemp");
        std::exit(1);
    }
    DataRoot() = pattern;
    std::atexit(RemoveDataRoot);
    const fs::path source = fs::path(GARAGE_SOURCE_DIR);
    CopyTree(source / "scenes", DataRoot() / "scenes");
    CopyTree(source / "assets", DataRoot() / "assets");
    CopyTree(source / "fuzz/seeds/gltf", DataRoot() / "assets/fuzz");
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(DataRoot() / kInput, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "scene_loader_fuzz: cannot write %s\n", (DataRoot() / kInput).c_str());
        std::abort();
    }
}

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "scene_loader_fuzz: %s\n", what.c_str());
    std::abort();
}

// Runs `load` on a fresh scene with its own loader and assets. Returns the LoadError's text,
// or nothing when it succeeded. A failed load must leave nothing behind.
std::optional<std::string> Attempt(const char* what,
                                   const std::function<void(engine::SceneLoader&)>& load) {
    engine::Scene scene;
    engine::AssetLibrary assets(DataRoot());
    engine::SceneLoader loader(scene, DataRoot(), &assets);
    std::optional<std::string> error;
    try {
        load(loader);
    } catch (const engine::LoadError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        Finding(std::string(what) + " threw something other than LoadError: " + e.what());
    }
    scene.FlushDestroyed();
    if (error && !scene.roots().empty())
        Finding(std::string(what) + " failed (" + *error + ") but left " +
                std::to_string(scene.roots().size()) +
                " root object(s) in the scene, the first \"" + scene.roots().front()->name() +
                "\"");
    return error;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    garage::RegisterGameTypes();
    MakeDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(data, size);
    const std::optional<std::string> checked =
        Attempt("Check", [](engine::SceneLoader& loader) { loader.Check(kInput); });

    // The kind of file decides what a real load is; the loader itself tells them apart the same
    // way (by the top-level key).
    // Bounded like the loader's own parse: a deeply nested value would overflow the stack here.
    engine::Json doc;
    try {
        doc = engine::ParseJsonBounded<engine::Json>(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const engine::JsonTextError&) {
        return 0;
    }
    const bool scene = doc.is_object() && doc.contains("objects");
    const bool templ = !scene && doc.is_object() && doc.contains("root");
    if (!scene && !templ) return 0;

    const std::optional<std::string> loaded =
        scene ? Attempt("LoadScene", [](engine::SceneLoader& l) { l.LoadScene(kInput); })
              : Attempt("LoadTemplate", [](engine::SceneLoader& l) { l.LoadTemplate(kInput); });
    const bool refusedToStart =
        scene && !checked && loaded && loaded->find(": cannot start: ") != std::string::npos;
    if (checked != loaded && !refusedToStart)
        Finding("Check and the load disagree: Check " +
                (checked ? "refused it (" + *checked + ")" : std::string("passed it")) +
                ", the load " +
                (loaded ? "refused it (" + *loaded + ")" : std::string("passed it")));
    return 0;
}
