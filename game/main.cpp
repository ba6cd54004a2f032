// The garage game's executable: one scene, one window. Until levels come from scene data it
// plays the demo yard built in code.

#include <cstdio>
#include <string>

#include "engine/app/app_options.h"
#include "engine/app/application.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/garage/demo_yard.h"

int main(int argc, char** argv) {
    const engine::AppOptionsParse parsed = engine::ParseAppOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "garage: %s\n", parsed.error.c_str());
        return engine::kUsageExitCode;
    }
    if (parsed.options.help) {
        std::fputs(engine::AppOptionsUsage("garage").c_str(), stdout);
        return 0;
    }

    engine::Scene scene;
    const garage::DemoYard yard = garage::BuildDemoYard(scene);
    // A fixed-frame run is a recording: throw balls on a timer so that it shows dents.
    if (parsed.options.frames) yard.controls->autoThrowInterval = 1.2f;

    engine::Application app(scene, parsed.options);
    engine::Renderer renderer;  // destroyed before the scene it draws
    app.AddRenderCallback([&] {
        if (const garage::DemoYardControls* controls = yard.controls.get())
            controls->DrawDebug(renderer.debugDraw());
        if (!renderer.Render(scene, app.DrawableSize()) && !renderer.error().empty()) {
            std::fprintf(stderr, "garage: %s\n", renderer.error().c_str());
            app.RequestQuit();
        }
    });
    app.AddGuiCallback([&] {
        if (const garage::DemoYardControls* controls = yard.controls.get()) controls->DrawGui();
    });
    return app.Run();
}
