// Reads dumps taken at the stages of a deal on one screen size and checks the interface's
// layout: every screen-space element shown lies inside the screen, none overlaps another (an
// element and its own children count as one, as do a panel's background and a sibling inside it),
// nothing pressable lies in the joystick's bottom-left quarter and nothing covers the stick.
//
//   layout_check WIDTHxHEIGHT STAGE=DUMP...
//
// Prints each fault naming the stage, the size and the elements, and exits 1 on any.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/move_input.h"

namespace {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    float right() const { return x + w; }
    float bottom() const { return y + h; }
};

struct Element {
    std::string path;
    std::string type;
    Rect rect;
    bool pressable = false;
};

// A pixel of slack: rectangles laid edge to edge round to touching, not overlapping.
constexpr float kSlack = 0.5f;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x + kSlack < b.right() && b.x + kSlack < a.right() && a.y + kSlack < b.bottom() &&
           b.y + kSlack < a.bottom();
}

bool Holds(const Rect& outer, const Rect& inner) {
    return inner.x + kSlack >= outer.x && inner.y + kSlack >= outer.y &&
           inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool Within(const std::string& path, const std::string& ancestor) {
    return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
           path[ancestor.size()] == '/';
}

std::string Describe(const Element& e) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, " %s [%.0f, %.0f, %.0f x %.0f]", e.type.c_str(), e.rect.x,
                  e.rect.y, e.rect.w, e.rect.h);
    return "\"" + e.path + "\"" + buffer;
}

std::vector<Element> ShownElements(const nlohmann::json& dump) {
    std::vector<Element> out;
    for (const auto& object : dump.at("objects")) {
        if (!object.value("activeInHierarchy", false)) continue;
        for (const auto& component : object.at("components")) {
            const auto& fields = component.at("fields");
            if (!component.value("enabled", false) || !fields.contains("screenRect")) continue;
            if (fields.value("space", "Screen") != "Screen") continue;
            const auto& r = fields.at("screenRect");
            if (r.size() != 4) continue;
            Element e;
            e.path = object.at("path").get<std::string>();
            e.type = component.at("type").get<std::string>();
            e.rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            e.pressable = e.type == "UiButton" ||
                          (e.type == "UiSlider" && fields.value("interactable", false));
            out.push_back(e);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    float width = 0, height = 0;
    if (argc < 3 || std::sscanf(argv[1], "%fx%f", &width, &height) != 2 || width <= 0 ||
        height <= 0) {
        std::fprintf(stderr, "usage: layout_check WIDTHxHEIGHT STAGE=DUMP...\n");
        return 2;
    }
    const std::string size = argv[1];
    // The on-screen stick: a press in the bottom-left quarter starts it; at rest it is drawn
    // where the engine draws it.
    const glm::vec2 screen{width, height};
    const float radius = engine::JoystickRadius(screen);
    const glm::vec2 rest = engine::JoystickRestCenter(screen);
    const Rect zone{0, height * 0.5f, width * 0.5f, height * 0.5f};
    const Rect stick{rest.x - radius, rest.y - radius, 2 * radius, 2 * radius};
    int faults = 0;
    const auto fault = [&](const std::string& stage, const std::string& what) {
        std::printf("%s at %s: %s\n", stage.c_str(), size.c_str(), what.c_str());
        ++faults;
    };
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "layout_check: %s: expected STAGE=DUMP\n", arg.c_str());
            return 2;
        }
        const std::string stage = arg.substr(0, eq);
        std::ifstream in(arg.substr(eq + 1));
        nlohmann::json dump;
        try {
            in >> dump;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "layout_check: %s: %s\n", arg.c_str() + eq + 1, e.what());
            return 2;
        }
        const std::vector<Element> shown = ShownElements(dump);
        if (shown.empty()) fault(stage, "no interface element shown (no screen size in the dump?)");
        for (std::size_t a = 0; a < shown.size(); ++a) {
            const Element& e = shown[a];
            if (e.rect.x < -kSlack || e.rect.y < -kSlack || e.rect.right() > width + kSlack ||
                e.rect.bottom() > height + kSlack)
                fault(stage, Describe(e) + " runs off the screen");
            if (e.pressable && Overlap(e.rect, zone))
                fault(stage, Describe(e) + " is pressed in the joystick's quarter");
            else if (Overlap(e.rect, stick))
                fault(stage, Describe(e) + " covers the joystick");
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                const Element& o = shown[b];
                if (Within(e.path, o.path) || Within(o.path, e.path) || e.path == o.path) continue;
                // A panel's background and what it holds are siblings.
                if (Parent(e.path) == Parent(o.path) &&
                    (Holds(e.rect, o.rect) || Holds(o.rect, e.rect)))
                    continue;
                if (Overlap(e.rect, o.rect)) fault(stage, Describe(e) + " overlaps " + Describe(o));
            }
        }
    }
    return faults == 0 ? 0 : 1;
}
