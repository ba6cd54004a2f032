// Reads dumps taken during a deal's bay stages on one screen size and checks that the main
// camera's picture takes in what the stage asks the player to reach: every shown object named
// in NAMES (the car's wheels, which mark the wheel rings, its dents, the spray marks) lies
// inside the picture, seen as the renderer sees it (the camera's pull back for the picture's
// shape, its field of view held across a portrait picture). A name is the end of a path
// ("Car Anchor/Car/Wheel FL" or just "Mark").
//
//   bay_view_check WIDTHxHEIGHT NAMES STAGE=DUMP...     (NAMES: comma-separated)
//
// Prints each object outside, naming the stage, and exits 1 on any.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

namespace {

glm::dvec3 VecOf(const nlohmann::json& j) { return {j.at(0), j.at(1), j.at(2)}; }

// Share of the picture's half width and height a point may reach: its centre just inside the
// edge would leave most of a wheel ring off screen.
constexpr double kInside = 0.95;
constexpr double kPi = 3.14159265358979323846;

struct View {
    glm::dvec3 eye, forward, right, up;
    double tanHalfHeight = 0, aspect = 1;
};

bool ViewOf(const nlohmann::json& dump, double width, double height, View& view) {
    for (const nlohmann::json& object : dump.at("objects")) {
        if (object.at("path") != "Main Camera") continue;
        for (const nlohmann::json& component : object.at("components")) {
            if (component.at("type") != "Camera") continue;
            const nlohmann::json& f = component.at("fields");
            const bool portrait = height > width;
            const double back = f.value(portrait ? "portraitPullBack" : "landscapePullBack", 0.0);
            view.forward = glm::normalize(VecOf(object.at("forward")));
            view.eye = VecOf(object.at("position")) - view.forward * back;
            view.right = glm::normalize(glm::cross(view.forward, glm::dvec3(0, 1, 0)));
            view.up = glm::cross(view.right, view.forward);
            view.aspect = width / height;
            const double half = f.at("fieldOfView").get<double>() * kPi / 360.0;
            view.tanHalfHeight = portrait ? std::tan(half) / view.aspect : std::tan(half);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bay_view_check WIDTHxHEIGHT NAMES STAGE=DUMP...\n");
        return 2;
    }
    double width = 0, height = 0;
    if (std::sscanf(argv[1], "%lfx%lf", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "bay_view_check: bad size '%s'\n", argv[1]);
        return 2;
    }
    std::set<std::string> names;
    std::stringstream list(argv[2]);
    for (std::string name; std::getline(list, name, ',');) names.insert(name);

    int faults = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        const std::string stage = arg.substr(0, eq);
        std::ifstream in(arg.substr(eq + 1));
        const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
        View view;
        if (dump.is_discarded() || !ViewOf(dump, width, height, view)) {
            std::printf("%s: no dump with a main camera in %s\n", stage.c_str(), arg.c_str());
            ++faults;
            continue;
        }
        int seen = 0;
        for (const nlohmann::json& object : dump.at("objects")) {
            const std::string path = object.at("path");
            bool named = false;
            for (const std::string& name : names)
                named =
                    named || path == name ||
                    (path.size() > name.size() && path.compare(path.size() - name.size() - 1,
                                                               std::string::npos, "/" + name) == 0);
            if (!named || !object.at("activeInHierarchy").get<bool>()) continue;
            ++seen;
            const glm::dvec3 v = VecOf(object.at("position")) - view.eye;
            const double depth = glm::dot(v, view.forward);
            const double x = glm::dot(v, view.right) / (depth * view.tanHalfHeight * view.aspect);
            const double y = glm::dot(v, view.up) / (depth * view.tanHalfHeight);
            if (depth <= 0.1 || std::abs(x) > kInside || std::abs(y) > kInside) {
                std::printf("%s at %gx%g: %s is off the picture (%.2f, %.2f, depth %.1f)\n",
                            stage.c_str(), width, height, path.c_str(), x, y, depth);
                ++faults;
            }
        }
        if (seen == 0) {
            std::printf("%s: none of the objects named is shown\n", stage.c_str());
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}
