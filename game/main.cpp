// The garage game's executable: one scene, one window.

#include <cstdio>
#include <string>

#include "engine/app/app_options.h"
#include "engine/app/application.h"
#include "engine/scene/scene.h"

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
    engine::Application app(scene, parsed.options);
    return app.Run();
}
