// The garage game's executable: loads a scene from the data folder and plays it in one window.
// Its developer options check data files, list the component classes, play scripts and dump
// the scene (see the README).

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/app/app_options.h"
#include "engine/app/application.h"
#include "engine/app/play_script.h"
#include "engine/assets/asset_library.h"
#include "engine/core/data_path.h"
#include "engine/core/load_error.h"
#include "engine/core/random.h"
#include "engine/fx/audio_device.h"
#include "engine/fx/particle_renderer.h"
#include "engine/reflect/data_asset_types.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/state_hash.h"
#include "engine/ui/ui_drawer.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/game_types.h"
#include "game/garage/developer_tools.h"
#include "game/garage/garage_manager.h"

namespace {

namespace fs = std::filesystem;

void PrintError(const std::string& message) {
    std::fprintf(stderr, "garage: %s\n", message.c_str());
}

// The data folder: the working folder when it holds the scenes (as ./run leaves it), else the
// source tree the game was built from (tests run from the build folder).
fs::path DataRoot() {
    std::error_code error;
    if (fs::is_directory(fs::current_path(error) / "scenes", error)) return fs::current_path(error);
    return fs::path(GARAGE_SOURCE_DIR);
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One file of any kind the game reads.
void CheckFile(engine::SceneLoader& loader, engine::AssetLibrary& assets, const std::string& path) {
    if (EndsWith(path, ".gltf") || EndsWith(path, ".glb")) {
        assets.Model(path);
    } else if (EndsWith(path, ".png")) {
        assets.TextureAsset(path);
    } else {
        // The kind is what the file holds: a mistyped scene must not get a material's error.
        const engine::Json doc = engine::ReadJsonFile(assets.root(), path);
        const bool sceneData = doc.is_object() && (doc.contains("objects") ||
                                                   doc.contains("root") || doc.contains("asset"));
        bool material = false;
        if (doc.is_object() && !sceneData)
            for (const char* key : {"name", "color", "texture", "specular", "emission"})
                material = material || doc.contains(key);
        if (sceneData)
            loader.Check(path);
        else if (material)
            assets.MaterialAsset(path);
        else
            throw engine::LoadError(
                path, "",
                "is none of the kinds of data file: expected a scene (\"objects\"), a template "
                "(\"root\"), a data asset (\"asset\") or a material (\"name\", \"color\", "
                "\"texture\", \"specular\", \"emission\")");
    }
}

int CheckFiles(const engine::AppOptions& options, const fs::path& root) {
    engine::Scene scene;
    engine::AssetLibrary assets(root);
    engine::SceneLoader loader(scene, root, &assets);
    bool allGood = true;
    for (const std::string& arg : options.checkFiles) {
        try {
            const engine::CommandLineFile file = engine::LocateCommandLineFile(root, arg);
            if (file.root == root) {
                CheckFile(loader, assets, file.path);
            } else {
                // A file of another data folder: what it names is looked up there.
                engine::AssetLibrary ownAssets(file.root);
                engine::SceneLoader ownLoader(scene, file.root, &ownAssets);
                CheckFile(ownLoader, ownAssets, file.path);
            }
            std::printf("%s: ok\n", file.path.c_str());
        } catch (const engine::LoadError& e) {
            std::printf("%s\n", e.what());
            allGood = false;
        }
        scene.FlushDestroyed();
    }
    return allGood ? 0 : 1;
}

int ListTypes() {
    engine::Json assets = engine::Json::array();
    for (const engine::DataAssetType& type : engine::DataAssetTypes())
        assets.push_back(type.describe());
    const engine::Json out{{"components", engine::TypeRegistry::Instance().Describe()},
                           {"dataAssets", assets}};
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

// The dump carries the state hash; the run's last one also prints it, for comparing runs.
bool WriteDump(const engine::Scene& scene, engine::AssetLibrary& assets,
               const engine::SceneLoader& loader, const fs::path& path, bool printHash = false) {
    const engine::AssetNamer name = [&](const void* asset, std::string_view kind) -> engine::Json {
        std::string ref;
        if (kind == "Mesh")
            ref = assets.RefOf(static_cast<const engine::Mesh*>(asset));
        else if (kind == "Material")
            ref = assets.RefOf(static_cast<const engine::Material*>(asset));
        else if (kind == "Texture")
            ref = assets.RefOf(static_cast<const engine::Texture*>(asset));
        else
            ref = loader.DataAssetPath(asset);
        return ref.empty() ? engine::Json(nullptr) : engine::Json(ref);
    };
    engine::Json dump = engine::DumpScene(scene, name);
    const std::string hash = engine::StateHashText(engine::StateHash(dump));
    dump["stateHash"] = hash;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << dump.dump(1) << '\n';
    out.flush();
    if (!out) {
        PrintError("cannot write the dump to " + path.string());
        return false;
    }
    if (printHash) std::printf("state hash: %s\n", hash.c_str());
    return true;
}

// The process's resident memory in KiB, or -1 where it cannot be read.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const engine::AppOptionsParse parsed = engine::ParseAppOptions(argc, argv);
    if (!parsed.error.empty()) {
        PrintError(parsed.error);
        return engine::kUsageExitCode;
    }
    const engine::AppOptions& options = parsed.options;
    if (options.help) {
        std::fputs(engine::AppOptionsUsage("garage").c_str(), stdout);
        return 0;
    }

    garage::RegisterGameTypes();
    if (options.listTypes) return ListTypes();
    const fs::path root = DataRoot();
    if (!options.checkFiles.empty()) return CheckFiles(options, root);

    // Before anything of the scene wakes, so that whatever rolls first rolls the same each run.
    if (options.seed || options.deterministic)
        engine::random::Seed(options.seed.value_or(engine::kDefaultReplaySeed));
    // The user's own --dump may go anywhere but over the game's data.
    if (!options.dumpPath.empty() && engine::IsGameDataFile(root, options.dumpPath)) {
        PrintError("cannot write the dump to " + options.dumpPath +
                   ": it is a data file of the game (below scenes/ or assets/)");
        return 1;
    }
    // A scene of another data folder (named on the command line) loads what it names from there.
    const engine::CommandLineFile sceneFile =
        engine::LocateCommandLineFile(root, options.scenePath);
    engine::Scene scene;
    engine::AssetLibrary assets(sceneFile.root);
    engine::SceneLoader loader(scene, sceneFile.root, &assets);
    engine::PlayScript script;
    engine::UiDrawer ui;
    try {
        loader.LoadScene(sceneFile.path);
        ui.LoadFont(engine::AssetLibrary(root));  // the game's own, whatever the scene's folder
        if (!options.playScript.empty()) {
            script = engine::PlayScript::Load(options.playScript);
            script.ExpectWithin(static_cast<std::uint64_t>(*options.frames));
        }
    } catch (const engine::LoadError& e) {
        PrintError(e.what());
        return 1;
    }
    scene.FlushDestroyed();

    engine::Application app(scene, options);
    engine::Renderer renderer;  // destroyed before the scene it draws
    engine::ParticleRenderer particles;

    // The developer tools (ball throwing, debug shapes, the line of keys), while the yard has them.
    engine::Ref<garage::DeveloperTools> tools;
    for (engine::GameObject* object : scene.roots())
        if (auto* found = object->GetComponentInChildren<garage::DeveloperTools>()) tools = found;
    // A fixed-frame run without a script is a recording: with the developer tools on, throw balls
    // on a timer so it shows dents.
    if (tools && options.frames && options.playScript.empty() && !options.autoplay)
        tools->autoThrowInterval = 1.2f;
    // The developer tools reseed as they start; a seed asked for is theirs too (a script that
    // sets theirs at frame 0 still wins).
    if (tools && options.seed) tools->seed = *options.seed;

    // The font joins Dear ImGui's atlas before the GUI's first frame builds its texture.
    app.AddFrameStartCallback([&](int) { ui.PrepareFrame(); });
    bool scriptFailed = false;
    if (!options.playScript.empty()) {
        script.dataRoot = root;  // dumps land in the working folder, never on the game's data
        script.writeDump = [&](const fs::path& path) {
            if (!WriteDump(scene, assets, loader, path)) throw std::runtime_error("dump failed");
        };
        app.AddFrameStartCallback([&](int frame) {
            if (scriptFailed) return;
            if (!script.Apply(scene, static_cast<std::uint64_t>(frame))) {
                PrintError(script.error());
                scriptFailed = true;
                app.RequestQuit();
            }
        });
    }
    // The bot plays through the same inputs, after the script's (a script may set a seed).
    std::optional<garage::AutoplayBot> bot;
    if (options.autoplay) {
        bot.emplace(scene, options.autoplayInput);
        app.AddFrameStartCallback([&, doing = std::string(), deals = 0](int frame) mutable {
            bot->Step(static_cast<std::uint64_t>(frame));
            // Its log: each change of what it does, with the frame and the deals so far.
            // Each deal paid: what a long run must keep flat.
            if (bot->DealsDone() != deals && bot->AllPaid()) {
                deals = bot->DealsDone();
                const garage::GarageManager* manager = garage::GarageManager::Instance();
                std::printf(
                    "bot deal %d at frame %d: %zu objects, %zu components, %ld KiB "
                    "resident, purse %d, ledger %lld\n",
                    deals, frame, scene.objectCount(), scene.componentCount(), ResidentKiB(),
                    manager ? manager->money() : 0, manager ? manager->ledger().sum() : 0LL);
                std::fflush(stdout);  // a soak shows its progress as it goes
            }
            if (bot->Doing() != doing) {
                doing = bot->Doing();
                std::printf("bot %d: %s (%d deals)\n", frame, doing.c_str(), bot->DealsDone());
            }
            if (options.autoplayDeals && bot->DealsDone() >= *options.autoplayDeals &&
                bot->AllPaid())
                app.RequestQuit();
        });
    }
    app.AddRenderCallback([&] {
        if (const garage::DeveloperTools* t = tools.get()) t->DrawDebug(renderer.debugDraw());
        if (!renderer.Render(scene, app.DrawableSize()) && !renderer.error().empty()) {
            PrintError(renderer.error());
            app.RequestQuit();
        }
        if (engine::Camera* camera = engine::Camera::FindMain(scene))
            if (!particles.Draw(scene, *camera, app.DrawableSize())) {
                PrintError(particles.error());
                app.RequestQuit();
            }
    });
    app.AddGuiCallback([&] {
        ui.Draw(scene, app.DrawableSize(), renderer);
        if (const garage::DeveloperTools* t = tools.get()) t->DrawGui();
    });
    int code = app.Run();
    engine::audio::Close();  // before the window's SDL goes; sounds left over free safely after
    if (code == 0 && !options.dumpPath.empty() &&
        !WriteDump(scene, assets, loader, options.dumpPath, true))
        code = 1;
    if (code == 0 && scriptFailed) code = 1;
    return code;
}
