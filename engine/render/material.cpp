/*
 * Turns the text of a material file into a Material in one pass: parse, check that the root is an
 * object, then walk its fields, checking each value before it is stored. Faults found on the way
 * leave as a LoadError with the file and, once a field is known, a JSON pointer to it. Textures
 * are fetched through the caller's loader, so the same rules serve files and materials written
 * inside other data.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/load_error.h"
#include "engine/reflect/json_codec.h"
#include "engine/reflect/json_parse.h"

namespace engine {
namespace {

// A key as a JSON pointer step: '~' and '/' are escaped.
std::string PointerStep(const std::string& key) {
    std::string step = "/";  // appended: g++ 12 warns falsely (-Wrestrict) on "/" + string
    step += DataError::EscapePointer(key);
    return step;
}

}  // namespace

Material ParseMaterialJson(std::string_view text, const std::string& file,
                           const MaterialTextureLoader& loadTexture) {
    using json = nlohmann::json;
    json doc;
    try {
        doc = ParseJsonBounded<json>(text);
    } catch (const JsonTextError& e) {
        if (e.tooDeep()) throw LoadError(file, "", e.what());
        const std::size_t byte = std::min<std::size_t>(e.byte(), text.size());
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                         text.begin(), text.begin() + (byte ? byte - 1 : 0), '\n'));
        throw LoadError(file, "",
                        "is not valid JSON (it goes wrong at line " + std::to_string(line) + ")");
    }
    if (!doc.is_object())
        throw LoadError(file, "", "must hold a JSON object such as {\"color\": [1, 0, 0, 1]}");

    // Starts from the struct's defaults, so a field the file leaves out keeps its default.
    Material material;
    // nlohmann::json keeps object keys sorted, so with several bad fields the one reported is the
    // first by name, not by place in the file.
    for (const auto& [key, value] : doc.items()) {
        const std::string pointer = PointerStep(key);
        if (key == "name") {
            if (!value.is_string()) throw LoadError(file, pointer, "expected a string");
            material.name = value.get<std::string>();
        } else if (key == "color") {
            if (!value.is_array() || (value.size() != 3 && value.size() != 4))
                throw LoadError(file, pointer, "expected a list of 3 or 4 numbers (r, g, b, a)");
            // Three numbers leave alpha at its default: [1, 0, 0] becomes (1, 0, 0, 1).
            for (std::size_t c = 0; c < value.size(); ++c) {
                const json& v = value[c];
                // The kind is tested first because get<double>() throws the JSON library's own
                // exception on a non-number. A bad second entry is reported at "/color/1".
                if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0))
                    throw LoadError(file, pointer + "/" + std::to_string(c),
                                    "expected a number from 0 to 1");
                material.color[static_cast<int>(c)] = v.get<float>();
            }
        } else if (key == "specular" || key == "emission") {
            if (!value.is_number() || !(value.get<double>() >= 0.0 && value.get<double>() <= 1.0))
                throw LoadError(file, pointer, "expected a number from 0 to 1");
            (key == "specular" ? material.specular : material.emission) = value.get<float>();
        } else if (key == "texture") {
            if (!value.is_string())
                throw LoadError(file, pointer,
                                "expected the path of a PNG file, such as "
                                "\"assets/textures/paint.png\"");
            try {
                material.baseColorTexture = loadTexture(value.get<std::string>());
            } catch (const LoadError& e) {
                // Thrown anew so that the message points at the material's field and still carries
                // the loader's reason.
                throw LoadError(file, pointer, std::string("cannot load the texture: ") + e.what());
            }
        } else {
            // Refusing unknown keys makes a misspelt field an error instead of a silent default.
            throw LoadError(file, pointer,
                            "unknown field \"" + key +
                                "\" (a material has name, color, texture, specular and emission)");
        }
    }
    return material;
}

}  // namespace engine
