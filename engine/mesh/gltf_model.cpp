/*
 * Turns the bytes of a glTF 2.0 model, plain JSON or a .glb container, into a GltfModel of nodes,
 * roots, materials and meshes. LoadGltf runs one Loader, which takes the sections in order of
 * dependence: buffers, views and accessors, then the image and texture tables, nodes, scenes,
 * materials and meshes. Each step checks its indices against tables that earlier steps filled or
 * against the JSON lists, so later code can index without testing again. Buffers and views are
 * spans into the caller's bytes or into data the Loader owns. A fault found on the way ends the
 * load with a LoadError naming the file and the place in it.
 */
#include "engine/mesh/gltf_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/core/load_error.h"

namespace engine {
namespace {

using json = nlohmann::json;

// The glTF component type codes that ReadFloats or ReadIndices can decode. The signed kinds 5120
// and 5122 are legal in a file too, but here they are only named and sized.
constexpr int kUnsignedByte = 5121, kUnsignedShort = 5123, kUnsignedInt = 5125, kFloat = 5126;

// Names a spot for an error message, counted from 0 like the file's own lists: Place("accessor",
// 3) gives "accessor 3".
std::string Place(const char* kind, std::size_t index) {
    return std::string(kind) + " " + std::to_string(index);
}

std::string PrimitivePlace(std::size_t mesh, std::size_t primitive) {
    return Place("mesh", mesh) + " primitive " + std::to_string(primitive);
}

// Words for the messages about an accessor of the wrong kind. ReadAccessors lets only the six
// listed types through, so the default is a fallback.
std::string ComponentTypeName(int type) {
    switch (type) {
        case 5120:
            return "signed bytes";
        case kUnsignedByte:
            return "unsigned bytes";
        case 5122:
            return "signed shorts";
        case kUnsignedShort:
            return "unsigned shorts";
        case kUnsignedInt:
            return "unsigned ints";
        case kFloat:
            return "floats";
        default:
            return "component type " + std::to_string(type);
    }
}

// Bytes in one component. Anything not listed counts as 4, which is right only for unsigned ints
// and floats, so the type must have passed the check in ReadAccessors first.
std::size_t ComponentSize(int type) {
    switch (type) {
        case 5120:
        case kUnsignedByte:
            return 1;
        case 5122:
        case kUnsignedShort:
            return 2;
        default:
            return 4;
    }
}

// Components in one element. 0 marks an unknown name, including the empty string that
// OptionalString returns for a missing "type". VEC4 and MAT2 both give 4, so a count alone does
// not tell a vector from a matrix.
int ComponentCount(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT2") return 4;
    if (type == "MAT3") return 9;
    if (type == "MAT4") return 16;
    return 0;
}

// What the whole-file checks found: the JSON and, for a .glb, its binary chunk.
struct Container {
    json doc;
    // Points into the bytes given to Load and is no copy, so they must stay alive until the meshes
    // and images are read.
    std::span<const std::uint8_t> bin;
    // Kept apart from bin because a binary chunk of zero bytes is present and still gives an empty
    // span.
    bool hasBin = false;
};

// A checked bufferView. Accessors are measured against this span, so none can reach into the rest
// of the buffer, even where the buffer goes on.
struct View {
    std::span<const std::uint8_t> bytes;  // exactly the view's bytes
    std::size_t stride = 0;               // 0: tightly packed
};

// A typed window into a view. Once it stands in accessors_, its view exists, its count is at least
// 1 and its last element ends inside the view; Element relies on that and tests nothing.
struct Accessor {
    int view = -1;
    std::size_t offset = 0;  // within the view
    int componentType = 0;
    bool normalized = false;
    std::size_t count = 0;
    std::string type;
    int components = 0;
};

// Everything is read through Loader; every fault leaves through Fail.
class Loader {
public:
    // Keeps references only, so both arguments must outlive the Loader.
    Loader(const std::string& file, const GltfFileReader& readFile)
        : file_(file), readFile_(readFile) {}

    // Call it once per Loader: tables such as buffers_ and views_ and the running totals are only
    // added to, so a second call would mix two files.
    GltfModel Load(std::span<const std::uint8_t> bytes);

private:
    // Never returning lets callers go straight on after a failed check as if the value were good.
    // An empty place stands for the file as a whole.
    [[noreturn]] void Fail(const std::string& place, const std::string& message) const {
        throw LoadError(file_, place, message);
    }

    // Whole file.
    Container ReadContainer(std::span<const std::uint8_t> bytes) const;
    json ParseJson(std::span<const std::uint8_t> text) const;
    void CheckAsset(const json& doc) const;

    // JSON access, each refusing a value of the wrong kind with the place it stands at.
    const json& List(const json& object, const char* key, const std::string& place) const;
    std::optional<std::int64_t> OptionalInt(const json& object, const char* key,
                                            const std::string& place, std::int64_t lo,
                                            std::int64_t hi) const;
    std::int64_t RequiredInt(const json& object, const char* key, const std::string& place,
                             std::int64_t lo, std::int64_t hi) const;
    int OptionalIndex(const json& object, const char* key, const std::string& place,
                      std::size_t count, const char* what) const;
    int Index(const json& value, const std::string& place, const std::string& name,
              std::size_t count, const char* what) const;
    std::optional<double> OptionalNumber(const json& object, const char* key,
                                         const std::string& place) const;
    std::string OptionalString(const json& object, const char* key, const std::string& place) const;
    template <std::size_t N>
    std::optional<std::array<double, N>> OptionalNumbers(const json& object, const char* key,
                                                         const std::string& place) const;
    const json& ObjectAt(const json& list, std::size_t index, const std::string& place) const;

    // Sections.
    void ReadBuffers(const Container& container);
    std::vector<std::uint8_t> ReadUri(const std::string& uri, const std::string& place) const;
    void ReadBufferViews();
    void ReadAccessors();
    // No range check here: the index must come from Index or OptionalIndex against
    // accessors_.size(), and must not be the -1 of a missing key.
    const Accessor& AccessorFor(int index) const {
        return accessors_[static_cast<std::size_t>(index)];
    }
    const View& ViewOf(const Accessor& a) const { return views_[static_cast<std::size_t>(a.view)]; }
    const std::uint8_t* Element(const Accessor& a, std::size_t i) const;
    std::vector<float> ReadFloats(int accessor, const std::string& use, int components,
                                  bool allowNormalizedIntegers, const std::string& place) const;
    std::vector<std::uint32_t> ReadIndices(int accessor, const std::string& place) const;
    void ReadImagesAndTextures();
    std::shared_ptr<Texture> DecodeImage(std::size_t image);
    void ReadMaterials(GltfModel& model);
    void ReadMeshes(GltfModel& model);
    void ReadNodes(GltfModel& model);
    void ReadScenes(GltfModel& model);

    const std::string& file_;
    const GltfFileReader& readFile_;
    // Points at the Container local to Load, so it holds only while the sections are being read.
    const json* doc_ = nullptr;
    // Data read through URIs. When this list grows, the inner vectors are moved and keep their
    // storage, so the spans in buffers_ stay valid; copying them instead would leave those spans
    // dangling.
    std::vector<std::vector<std::uint8_t>> ownedBuffers_;
    // One span per entry of "buffers", in file order, so an index from the file can be used as it
    // stands. The same holds for views_ and accessors_.
    std::vector<std::span<const std::uint8_t>> buffers_;
    std::vector<View> views_;
    std::vector<Accessor> accessors_;
    std::vector<int> textureImages_;  // image of each texture, -1 none
    // Null until DecodeImage first needs the image, then shared by the materials that use it.
    std::vector<std::shared_ptr<Texture>> images_;
    std::int64_t imageTexels_ = 0;
    // Totals over the whole model, so many small primitives meet the same limits as one large one.
    std::int64_t vertices_ = 0, indices_ = 0;
};

// Builds a little-endian number by shifts, whatever the byte order or alignment of the host: the
// bytes 02 00 00 00 give 2. The caller must have checked that four bytes follow `at`.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Tells the two forms apart by the first four bytes, not by the file name: without the magic, the
// whole input is taken as JSON and hasBin stays false. With it, the chunks are walked in order,
// and each length is checked before its data is touched.
Container Loader::ReadContainer(std::span<const std::uint8_t> bytes) const {
    Container c;
    static constexpr std::uint8_t kMagic[4] = {'g', 'l', 'T', 'F'};
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        c.doc = ParseJson(bytes);
        return c;
    }
    if (bytes.size() < 12)
        Fail("",
             "is truncated: a binary glTF file starts with a 12-byte header, but the file "
             "has " +
                 std::to_string(bytes.size()) + " bytes");
    const std::uint32_t version = ReadU32(bytes, 4);
    if (version != 2)
        Fail("",
             "is binary glTF version " + std::to_string(version) + "; only version 2 is supported");
    const std::uint64_t length = ReadU32(bytes, 8);
    if (length > bytes.size())
        Fail("", "is truncated: its header says " + std::to_string(length) +
                     " bytes, but the file has " + std::to_string(bytes.size()));
    // Bytes after the declared length are ignored. A declared length of 12 or less leaves the loop
    // with nothing to do, and the file is then refused for having no JSON chunk.
    const std::span<const std::uint8_t> whole = bytes.first(static_cast<std::size_t>(length));
    std::size_t at = 12;
    bool hasJson = false;
    for (int chunk = 0; at < whole.size(); ++chunk) {
        const std::string place = Place("chunk", static_cast<std::size_t>(chunk));
        // `at` is below whole.size() here, so the subtraction cannot wrap. The test of the chunk
        // length works the same way, against what is left after the header.
        if (whole.size() - at < 8)
            Fail(place, "is truncated: its 8-byte header runs past the end of the file");
        const std::uint64_t chunkLength = ReadU32(whole, at);
        const std::uint32_t type = ReadU32(whole, at + 4);
        at += 8;
        if (chunkLength > whole.size() - at)
            Fail(place, "is truncated: it says " + std::to_string(chunkLength) +
                            " bytes, but only " + std::to_string(whole.size() - at) +
                            " are left in the file");
        const std::span<const std::uint8_t> data =
            whole.subspan(at, static_cast<std::size_t>(chunkLength));
        at += static_cast<std::size_t>(chunkLength);
        if (chunk == 0) {
            // ReadU32 puts the first byte lowest, so the letters J, S, O, N in the file (4A 53 4F
            // 4E) read as 0x4E4F534A.
            if (type != 0x4E4F534Au) Fail(place, "the first chunk must be the JSON chunk");
            c.doc = ParseJson(data);
            hasJson = true;
        } else if (chunk == 1 && type == 0x004E4942u) {
            // Only the second chunk can be the binary one. A chunk of this type further on is
            // skipped like an unknown one.
            c.bin = data;
            c.hasBin = true;
        }
        // Any other chunk is for extensions: skipped, as the format says.
    }
    if (!hasJson) Fail("", "is truncated: the binary glTF file has no JSON chunk");
    return c;
}

// Parses the text and demands an object at the top, so the section readers can call find on it.
// The place of a syntax error is worked out only after a failure, by going over the text again.
json Loader::ParseJson(std::span<const std::uint8_t> text) const {
    json doc;
    std::optional<std::size_t> failedAt;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 and can point past the end when the text stops too early;
        // the minimum keeps the loop below inside the text.
        failedAt = std::min<std::size_t>(e.byte, text.size());
    } catch (const json::exception&) {
        failedAt = text.size();  // a number too large, for one
    }
    if (failedAt) {
        const std::size_t byte = *failedAt;
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i + 1 < byte; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        Fail("", "is not valid JSON (it goes wrong at line " + std::to_string(line) + ", column " +
                     std::to_string(column) + ")");
    }
    if (!doc.is_object()) Fail("", "is not a glTF file: its JSON is not an object");
    return doc;
}

// Runs before the sections are read, so a file of another glTF version is refused for that, and
// not for some detail further in.
void Loader::CheckAsset(const json& doc) const {
    const auto asset = doc.find("asset");
    if (asset == doc.end() || !asset->is_object())
        Fail("", "is not a glTF file: it has no \"asset\" object with the glTF version");
    const auto version = asset->find("version");
    if (version == asset->end() || !version->is_string()) Fail("asset", "has no glTF \"version\"");
    const std::string& v = version->get_ref<const std::string&>();
    // A prefix test, so a later minor version passes: "2.0" and "2.1" are accepted, "1.0" and a
    // bare "2" are not.
    if (v.rfind("2.", 0) != 0)
        Fail("asset", "is glTF version " + v + "; only glTF 2.0 is supported");
    // A model cannot be shown correctly without the extensions it requires, so one entry is enough
    // to refuse it. Extensions it merely uses are not looked at.
    const auto required = doc.find("extensionsRequired");
    if (required != doc.end()) {
        if (!required->is_array()) Fail("", "\"extensionsRequired\" must be a list");
        if (!required->empty()) {
            const json& first = (*required)[0];
            Fail("", "needs the extension " +
                         (first.is_string() ? first.get<std::string>() : std::string("(unnamed)")) +
                         ", which is not supported");
        }
    }
}

// A missing list is the same as an empty one, so callers can loop without a test. The empty list
// is static because a reference is returned; a local one would be gone by then.
const json& Loader::List(const json& object, const char* key, const std::string& place) const {
    static const json kEmpty = json::array();
    const auto it = object.find(key);
    if (it == object.end()) return kEmpty;
    if (!it->is_array()) Fail(place, std::string("\"") + key + "\" must be a list");
    return *it;
}

// The index must be below list.size(), since operator[] on a const list does not check it.
const json& Loader::ObjectAt(const json& list, std::size_t index, const std::string& place) const {
    const json& item = list[index];
    if (!item.is_object()) Fail(place, "must be a JSON object");
    return item;
}

// Absent gives nullopt; a value that is present must be an integer from lo to hi. A number written
// as 4.0 is parsed as floating point and refused. hi must not be negative, because it is also
// compared as unsigned.
std::optional<std::int64_t> Loader::OptionalInt(const json& object, const char* key,
                                                const std::string& place, std::int64_t lo,
                                                std::int64_t hi) const {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    std::int64_t value = 0;
    bool ok = false;
    if (it->is_number_unsigned()) {
        const std::uint64_t u = it->get<std::uint64_t>();
        // Compared as unsigned before the cast, because a value above the int64 range would turn
        // negative. Such a value is held at hi and ok stays false.
        value = u > static_cast<std::uint64_t>(hi) ? hi : static_cast<std::int64_t>(u);
        ok = u <= static_cast<std::uint64_t>(hi) && value >= lo;
    } else if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
        ok = value >= lo && value <= hi;
    } else {
        Fail(place, std::string("\"") + key + "\" must be a whole number");
    }
    if (!ok)
        Fail(place, std::string("\"") + key + "\" must be a whole number from " +
                        std::to_string(lo) + " to " + std::to_string(hi));
    return value;
}

// OptionalInt has already refused a wrong kind or range, so an empty result here can only mean
// that the key is missing.
std::int64_t Loader::RequiredInt(const json& object, const char* key, const std::string& place,
                                 std::int64_t lo, std::int64_t hi) const {
    const std::optional<std::int64_t> value = OptionalInt(object, key, place, lo, hi);
    if (!value) Fail(place, std::string("has no \"") + key + "\"");
    return *value;
}

// Turns a reference from the file into an index below count, which is what lets later code use it
// unchecked. `what` names the target in the message, and its first letter picks the article: "an
// accessor", "a node". With a count of 0, any reference fails.
int Loader::Index(const json& value, const std::string& place, const std::string& name,
                  std::size_t count, const char* what) const {
    if (!value.is_number_integer())
        Fail(place, name + " must be the number of " +
                        (std::string_view("aeiou").find(what[0]) != std::string_view::npos ? "an "
                                                                                           : "a ") +
                        what);
    // The sign is tested first: read as unsigned, -1 would become a huge number, and the message
    // would show that number instead of -1.
    const bool negative =
        value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() < 0;
    if (negative || value.get<std::uint64_t>() >= count)
        Fail(place, name + " refers to " + what + " " +
                        (negative ? std::to_string(value.get<std::int64_t>())
                                  : std::to_string(value.get<std::uint64_t>())) +
                        ", but the file has " + std::to_string(count));
    return static_cast<int>(value.get<std::uint64_t>());
}

// -1 stands for a missing key. A key that is present with a bad value, null included, still fails
// in Index.
int Loader::OptionalIndex(const json& object, const char* key, const std::string& place,
                          std::size_t count, const char* what) const {
    const auto it = object.find(key);
    if (it == object.end()) return -1;
    return Index(*it, place, std::string("\"") + key + "\"", count, what);
}

std::optional<double> Loader::OptionalNumber(const json& object, const char* key,
                                             const std::string& place) const {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!it->is_number()) Fail(place, std::string("\"") + key + "\" must be a number");
    return it->get<double>();
}

// A missing key and an empty string both give "", so a caller that must tell them apart has to
// look for the key itself.
std::string Loader::OptionalString(const json& object, const char* key,
                                   const std::string& place) const {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) Fail(place, std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

// Takes exactly N finite numbers or fails; a short or long list is not padded or cut. The values
// stay doubles, so a caller that narrows them to float may still get an infinity.
template <std::size_t N>
std::optional<std::array<double, N>> Loader::OptionalNumbers(const json& object, const char* key,
                                                             const std::string& place) const {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    const std::string message =
        std::string("\"") + key + "\" must be a list of " + std::to_string(N) + " numbers";
    if (!it->is_array() || it->size() != N) Fail(place, message);
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!(*it)[i].is_number()) Fail(place, message);
        values[i] = (*it)[i].get<double>();
        if (!std::isfinite(values[i])) Fail(place, message);
    }
    return values;
}

// Strict base64: the alphabet, '=' padding only at the end.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    // Gives the six bits a character stands for, or -1 outside the alphabet. Line breaks and
    // spaces are outside it too, so wrapped text is refused.
    const auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::size_t end = text.size();
    int padding = 0;
    // At most two '=' are taken off. A third stays in the text, where it has no value and cannot
    // be decoded.
    while (end > 0 && text[end - 1] == '=' && padding < 2) {
        --end;
        ++padding;
    }
    // Padding may be left out, but where it is present it must fill the last group of four: "TQ"
    // and "TQ==" pass, "TQ=" does not.
    if ((end + static_cast<std::size_t>(padding)) % 4 != 0 && padding > 0) return std::nullopt;
    // One character left over carries only six bits, too few for a byte.
    if (end % 4 == 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    // Three bytes for each full group, and at most two more from a partial one.
    out.reserve(end / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const int v = value(text[i]);
        if (v < 0) return std::nullopt;
        // Four characters make 24 bits, which leave as three bytes from the top. "TWFu" has the
        // values 19, 22, 5 and 46 and gives 77, 97 and 110, the letters "Man".
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // Two characters left over hold 12 bits: one byte and four spare bits, which are dropped. "TQ"
    // is 19 and 16, so bits is 1232, and shifting by 4 gives 77, "M". Three characters hold 18
    // bits: two bytes and two spare bits.
    if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

// Replaces each %XX with the byte it names, so "a%20b" becomes "a b". A '%' without two hex digits
// after it gives nullopt; other characters, '+' included, pass unchanged.
std::optional<std::string> PercentDecode(std::string_view uri) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            out += uri[i];
            continue;
        }
        // Both digits must lie inside the text: in "%4", i + 2 is 2 and equals the size, so the
        // escape is cut off.
        if (i + 2 >= uri.size()) return std::nullopt;
        const int hi = hex(uri[i + 1]), lo = hex(uri[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Gets the bytes behind a URI, for buffers and images alike: data: URIs are decoded in place, and
// a relative name goes through the caller's readFile_. What comes back is owned by the caller, who
// must keep it alive as long as spans point into it.
std::vector<std::uint8_t> Loader::ReadUri(const std::string& uri, const std::string& place) const {
    if (uri.rfind("data:", 0) == 0) {
        const std::size_t comma = uri.find(',');
        const std::string_view header = std::string_view(uri).substr(0, comma);
        // 12 is the length of "data:;base64", the shortest header that can pass. The size test
        // comes before the substr, whose start would otherwise wrap on a header shorter than 7.
        if (comma == std::string::npos || header.size() < 12 ||
            header.substr(header.size() - 7) != ";base64")
            Fail(place, "has a data: URI that is not base64 (\"data:...;base64,...\")");
        std::optional<std::vector<std::uint8_t>> data =
            DecodeBase64(std::string_view(uri).substr(comma + 1));
        if (!data) Fail(place, "has a data: URI whose base64 text is damaged");
        // The move is written out because returning a part of the optional would copy the whole
        // vector.
        return std::move(*data);
    }
    // A scheme ("http:", "file:") before any '/' makes the URI absolute.
    const std::size_t colon = uri.find(':');
    // With no '/' at all, find gives npos, which is greater than any colon position. So "b:c.png"
    // is refused, while "a/b:c.png" has its slash at 1 and its colon at 3 and passes as a relative
    // name.
    if (colon != std::string::npos && uri.find('/') > colon)
        Fail(place, "names \"" + uri +
                        "\"; only file names relative to the model and data: URIs are supported");
    const std::optional<std::string> decoded = PercentDecode(uri);
    if (!decoded) Fail(place, "names \"" + uri + "\", which has a broken %-escape");
    if (decoded->empty()) Fail(place, "has an empty URI");
    try {
        // The reader gets the decoded name, with "%20" already a space.
        return readFile_(*decoded);
    } catch (const LoadError& e) {
        // Thrown anew so that the error names the model and the buffer or image in it; the
        // reader's own message is kept as the reason.
        Fail(place, "cannot read \"" + *decoded + "\": " + e.message());
    }
}

// Fills buffers_ with one span per buffer, from the binary chunk or from data kept in
// ownedBuffers_.
void Loader::ReadBuffers(const Container& container) {
    const json& list = List(*doc_, "buffers", "");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = Place("buffer", i);
        const json& b = ObjectAt(list, i, place);
        // Held to 32 bits here, as are the offsets and lengths of views, so that sums of them fit
        // in 64 bits.
        const std::int64_t declared =
            RequiredInt(b, "byteLength", place, 1, std::numeric_limits<std::uint32_t>::max());
        const auto declaredSize = static_cast<std::size_t>(declared);
        std::span<const std::uint8_t> data;
        // Looks for the key itself, because OptionalString would make a missing URI look like an
        // empty one, and only a missing one means the binary chunk.
        if (b.find("uri") == b.end()) {
            if (i != 0 || !container.hasBin)
                Fail(place,
                     "has no \"uri\", and only the first buffer of a .glb file may do "
                     "without one");
            data = container.bin;
        } else {
            ownedBuffers_.push_back(ReadUri(OptionalString(b, "uri", place), place));
            data = ownedBuffers_.back();
        }
        if (data.size() < declaredSize)
            Fail(place, "holds " + std::to_string(data.size()) + " bytes, fewer than the " +
                            std::to_string(declared) + " it declares");
        // Data longer than declared is allowed, such as a binary chunk with padding at its end.
        // The surplus is cut off here, so no view can reach it.
        buffers_.push_back(data.first(declaredSize));
    }
}

// Needs buffers_ complete, since each view is checked against its buffer and stored as a span of
// it.
void Loader::ReadBufferViews() {
    const json& list = List(*doc_, "bufferViews", "");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = Place("bufferView", i);
        const json& v = ObjectAt(list, i, place);
        const auto bufferIt = v.find("buffer");
        if (bufferIt == v.end()) Fail(place, "has no \"buffer\"");
        const int buffer = Index(*bufferIt, place, "\"buffer\"", buffers_.size(), "buffer");
        const std::uint64_t offset = static_cast<std::uint64_t>(
            OptionalInt(v, "byteOffset", place, 0, std::numeric_limits<std::uint32_t>::max())
                .value_or(0));
        const std::uint64_t length = static_cast<std::uint64_t>(
            RequiredInt(v, "byteLength", place, 1, std::numeric_limits<std::uint32_t>::max()));
        const std::optional<std::int64_t> stride = OptionalInt(v, "byteStride", place, 4, 252);
        if (stride && *stride % 4 != 0)
            Fail(place, "\"byteStride\" must be a multiple of 4 from 4 to 252");
        const std::span<const std::uint8_t> bytes = buffers_[static_cast<std::size_t>(buffer)];
        // Both numbers are below 2^32, so the 64-bit sum cannot wrap. Offset 100 with length 60
        // ends at 160 and is refused in a buffer of 150 bytes.
        if (offset + length > bytes.size())
            Fail(place, "bytes " + std::to_string(offset) + " to " +
                            std::to_string(offset + length) + " run past the end of buffer " +
                            std::to_string(buffer) + " (" + std::to_string(bytes.size()) +
                            " bytes)");
        // A missing stride is stored as 0. The packed stride depends on the element size, which
        // only the accessor knows.
        views_.push_back(
            {bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)),
             static_cast<std::size_t>(stride.value_or(0))});
    }
}

// Does the size arithmetic once for each accessor, so that ReadFloats and ReadIndices can read
// without bounds checks. Whether the type suits its use is left to them, as the same accessor
// table serves positions, indices and the rest.
void Loader::ReadAccessors() {
    const json& list = List(*doc_, "accessors", "");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = Place("accessor", i);
        const json& a = ObjectAt(list, i, place);
        if (a.find("sparse") != a.end())
            Fail(place, "is sparse; sparse accessors are not supported");
        Accessor acc;
        acc.view = OptionalIndex(a, "bufferView", place, views_.size(), "bufferView");
        if (acc.view < 0)
            Fail(place, "has no \"bufferView\"; accessors without data are not supported");
        acc.offset = static_cast<std::size_t>(
            OptionalInt(a, "byteOffset", place, 0, std::numeric_limits<std::uint32_t>::max())
                .value_or(0));
        acc.componentType = static_cast<int>(RequiredInt(a, "componentType", place, 0, 1 << 16));
        // The valid codes run from 5120 to 5126 with a gap at 5124. Past this test, ComponentSize
        // gives the true size.
        if (acc.componentType < 5120 || acc.componentType > kFloat || acc.componentType == 5124)
            Fail(place, "\"componentType\" " + std::to_string(acc.componentType) +
                            " is not a glTF component type");
        const auto normalized = a.find("normalized");
        if (normalized != a.end()) {
            if (!normalized->is_boolean()) Fail(place, "\"normalized\" must be true or false");
            acc.normalized = normalized->get<bool>();
        }
        // At least 1, because count - 1 is used below and would wrap for an empty accessor.
        acc.count = static_cast<std::size_t>(
            RequiredInt(a, "count", place, 1, std::numeric_limits<std::int32_t>::max()));
        acc.type = OptionalString(a, "type", place);
        acc.components = ComponentCount(acc.type);
        if (acc.components == 0)
            Fail(place, acc.type.empty() ? std::string("has no \"type\"")
                                         : "\"type\" \"" + acc.type + "\" is not a glTF type");
        const View& view = views_[static_cast<std::size_t>(acc.view)];
        const std::uint64_t element =
            ComponentSize(acc.componentType) * static_cast<std::uint64_t>(acc.components);
        // With a stride smaller than the element, neighbouring elements would overlap.
        if (view.stride != 0 && view.stride < element)
            Fail(place, "its elements are " + std::to_string(element) +
                            " bytes, more than the stride of bufferView " +
                            std::to_string(acc.view) + " (" + std::to_string(view.stride) + ")");
        const std::uint64_t stride = view.stride != 0 ? view.stride : element;
        // The last element needs only its own size, not a full stride. Three VEC3 of floats with
        // stride 16 and offset 0 end at 16 * 2 + 12 = 44, so a view of 44 bytes is enough where 48
        // would be asked for otherwise.
        const std::uint64_t end = acc.offset + stride * (acc.count - 1) + element;
        if (end > view.bytes.size())
            Fail(place, "needs " + std::to_string(end) + " bytes, past the end of bufferView " +
                            std::to_string(acc.view) + " (" + std::to_string(view.bytes.size()) +
                            " bytes)");
        accessors_.push_back(acc);
    }
}

// Address of element i, which must be below a.count. The stride is chosen as in ReadAccessors; if
// the two ever differed, the bounds check there would no longer cover the reads made here.
const std::uint8_t* Loader::Element(const Accessor& a, std::size_t i) const {
    const View& view = ViewOf(a);
    const std::size_t element =
        ComponentSize(a.componentType) * static_cast<std::size_t>(a.components);
    const std::size_t stride = view.stride != 0 ? view.stride : element;
    return view.bytes.data() + a.offset + stride * i;
}

// Copies an accessor into a flat array, element after element: for VEC3, component c of element i
// stands at 3 * i + c. `use` names the attribute in the message, since the same accessor may be
// fit for one use and not for another.
std::vector<float> Loader::ReadFloats(int index, const std::string& use, int components,
                                      bool allowNormalizedIntegers,
                                      const std::string& place) const {
    const Accessor& a = AccessorFor(index);
    // Integers are taken only when the caller allows it and the accessor says it is normalized;
    // plain integers would need another scaling.
    const bool integer = allowNormalizedIntegers && a.normalized &&
                         (a.componentType == kUnsignedByte || a.componentType == kUnsignedShort);
    // The component count alone would let a MAT2 pass for a VEC4, so matrix types are refused by
    // name.
    if (a.components != components || (a.componentType != kFloat && !integer) ||
        (a.type.rfind("MAT", 0) == 0))
        Fail(place,
             use + " must be " + (components == 1 ? "SCALAR" : "VEC" + std::to_string(components)) +
                 " of floats" +
                 (allowNormalizedIntegers ? " (or normalized unsigned bytes or shorts)" : "") +
                 ", but accessor " + std::to_string(index) + " holds " + a.type + " of " +
                 ComponentTypeName(a.componentType));
    std::vector<float> out(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i) {
        const std::uint8_t* p = Element(a, i);
        for (int c = 0; c < components; ++c) {
            float v = 0.0f;
            if (a.componentType == kFloat) {
                // memcpy because neither offset nor stride need be a multiple of the component
                // size here; reading through a float pointer could be misaligned.
                std::memcpy(&v, p + 4 * c, 4);
            } else if (a.componentType == kUnsignedByte) {
                // Normalized integers map their full range to 0 to 1: byte 255 gives 1.0 and byte
                // 51 gives 0.2. Shorts do the same with 65535.
                v = static_cast<float>(p[c]) / 255.0f;
            } else {
                std::uint16_t s = 0;
                std::memcpy(&s, p + 2 * c, 2);
                v = static_cast<float>(s) / 65535.0f;
            }
            // Stopped here, before a NaN can spread into normals and bounds, where its source
            // could no longer be named.
            if (!std::isfinite(v))
                Fail(Place("accessor", static_cast<std::size_t>(index)),
                     "element " + std::to_string(i) + " is not a finite number (NaN or infinity)");
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

// Widens each index to 32 bits. The values are not compared with a vertex count here, because only
// the primitive knows it; ReadMeshes does that.
std::vector<std::uint32_t> Loader::ReadIndices(int index, const std::string& place) const {
    const Accessor& a = AccessorFor(index);
    if (a.components != 1 || a.type != "SCALAR" ||
        (a.componentType != kUnsignedByte && a.componentType != kUnsignedShort &&
         a.componentType != kUnsignedInt))
        Fail(place, "indices must be SCALAR of unsigned bytes, shorts or ints, but accessor " +
                        std::to_string(index) + " holds " + a.type + " of " +
                        ComponentTypeName(a.componentType));
    std::vector<std::uint32_t> out(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        const std::uint8_t* p = Element(a, i);
        if (a.componentType == kUnsignedByte) {
            out[i] = *p;
        } else if (a.componentType == kUnsignedShort) {
            std::uint16_t s = 0;
            std::memcpy(&s, p, 2);
            out[i] = s;
        } else {
            std::memcpy(&out[i], p, 4);
        }
    }
    return out;
}

// Checks the two tables without decoding anything. An image that no material refers to is
// therefore never read or decoded.
void Loader::ReadImagesAndTextures() {
    const json& images = List(*doc_, "images", "");
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string place = Place("image", i);
        const json& image = ObjectAt(images, i, place);
        const bool hasUri = image.find("uri") != image.end();
        const int view = OptionalIndex(image, "bufferView", place, views_.size(), "bufferView");
        // Equal means both are given or neither is. DecodeImage counts on exactly one being there.
        if (hasUri == (view >= 0)) Fail(place, "must have either a \"uri\" or a \"bufferView\"");
        const std::string mime = OptionalString(image, "mimeType", place);
        if (!mime.empty() && mime != "image/png")
            Fail(place, "is " + mime + "; only PNG images are supported");
        // Only for its type check, so that DecodeImage can take the URI as a string without
        // testing it.
        if (hasUri) (void)OptionalString(image, "uri", place);
    }
    // One empty slot per image, to be filled on first use.
    images_.assign(images.size(), nullptr);
    const json& textures = List(*doc_, "textures", "");
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const std::string place = Place("texture", i);
        const json& texture = ObjectAt(textures, i, place);
        // -1 for a texture without a source. That is an error only when a material uses the
        // texture.
        textureImages_.push_back(OptionalIndex(texture, "source", place, images.size(), "image"));
    }
}

// Decodes an image on first use and returns the stored one after that, so materials with the same
// image share one Texture, and its texels are counted once.
std::shared_ptr<Texture> Loader::DecodeImage(std::size_t index) {
    if (images_[index]) return images_[index];
    const std::string place = Place("image", index);
    const json& image = doc_->at("images").at(index);
    // Holds the bytes read through a URI until decoding is done, as `bytes` only points at them.
    std::vector<std::uint8_t> owned;
    std::span<const std::uint8_t> bytes;
    const auto uri = image.find("uri");
    if (uri != image.end()) {
        owned = ReadUri(uri->get<std::string>(), place);
        bytes = owned;
    } else {
        // The view index was checked in ReadImagesAndTextures, so it is used here directly.
        bytes = views_[image.at("bufferView").get<std::size_t>()].bytes;
    }
    std::shared_ptr<Texture> texture = Texture::DecodePng(bytes, file_, place);
    // Widened before the multiplication, so that a large width times height is not computed as an
    // int.
    imageTexels_ += static_cast<std::int64_t>(texture->width()) * texture->height();
    if (imageTexels_ > GltfLimits::kMaxImageTexels)
        Fail(place, "the model's images hold more than " +
                        std::to_string(GltfLimits::kMaxImageTexels) + " texels in all");
    images_[index] = texture;
    return texture;
}

// Needs textureImages_, and must run before ReadMeshes, which checks material indices against
// model.materials. The order of the file is kept, so those indices fit. Keys that are absent leave
// the defaults of Material alone.
void Loader::ReadMaterials(GltfModel& model) {
    const json& list = List(*doc_, "materials", "");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = Place("material", i);
        const json& m = ObjectAt(list, i, place);
        auto material = std::make_shared<Material>();
        material->name = OptionalString(m, "name", place);
        const std::string alphaMode = OptionalString(m, "alphaMode", place);
        if (!alphaMode.empty() && alphaMode != "OPAQUE" && alphaMode != "MASK" &&
            alphaMode != "BLEND")
            Fail(place, "\"alphaMode\" must be OPAQUE, MASK or BLEND");
        if (const auto emissive = OptionalNumbers<3>(m, "emissiveFactor", place)) {
            // One glow strength: the lit shader shows a share of the base colour unlit.
            const double glow = std::max({(*emissive)[0], (*emissive)[1], (*emissive)[2]});
            // The largest value catches those above 1, the smallest those below 0. A factor of
            // 0.2, 0.6, 0.1 passes and gives an emission of 0.6; its hue is not kept.
            if (glow < 0.0 || glow > 1.0 ||
                std::min({(*emissive)[0], (*emissive)[1], (*emissive)[2]}) < 0.0)
                Fail(place, "\"emissiveFactor\" values must be from 0 to 1");
            material->emission = static_cast<float>(glow);
        }
        const auto pbr = m.find("pbrMetallicRoughness");
        if (pbr != m.end()) {
            if (!pbr->is_object()) Fail(place, "\"pbrMetallicRoughness\" must be a JSON object");
            if (const auto factor = OptionalNumbers<4>(*pbr, "baseColorFactor", place)) {
                for (int c = 0; c < 4; ++c) {
                    const double v = (*factor)[static_cast<std::size_t>(c)];
                    if (v < 0.0 || v > 1.0)
                        Fail(place, "\"baseColorFactor\" values must be from 0 to 1");
                    material->color[c] = static_cast<float>(v);
                }
            }
            if (const auto roughness = OptionalNumber(*pbr, "roughnessFactor", place)) {
                if (*roughness < 0.0 || *roughness > 1.0)
                    Fail(place, "\"roughnessFactor\" must be from 0 to 1");
                // The lit shader has one highlight: a smooth surface shines, a rough one not.
                material->specular = static_cast<float>(1.0 - *roughness);
            }
            const auto texture = pbr->find("baseColorTexture");
            if (texture != pbr->end()) {
                if (!texture->is_object())
                    Fail(place, "\"baseColorTexture\" must be a JSON object");
                const int index =
                    OptionalIndex(*texture, "index", place, textureImages_.size(), "texture");
                if (index < 0) Fail(place, "\"baseColorTexture\" has no \"index\"");
                // ReadMeshes loads TEXCOORD_0 alone, so a texture laid out for another set would
                // be drawn with the wrong coordinates.
                if (OptionalInt(*texture, "texCoord", place, 0, 1 << 16).value_or(0) != 0)
                    Fail(place,
                         "\"baseColorTexture\" uses a \"texCoord\" other than 0; only "
                         "TEXCOORD_0 is supported");
                const int image = textureImages_[static_cast<std::size_t>(index)];
                if (image < 0)
                    Fail(Place("texture", static_cast<std::size_t>(index)),
                         "has no \"source\" image");
                material->baseColorTexture = DecodeImage(static_cast<std::size_t>(image));
            }
        }
        // Only a blended material shows its alpha.
        if (alphaMode != "BLEND") material->color.a = 1.0f;
        model.materials.push_back(std::move(material));
    }
}

// Makes smooth normals for a primitive that has none. The indices must already count from the
// start of the whole mesh, and the normals from `first` on must be zero, since the sums are added
// to them. Earlier primitives are not touched, as no index is below `first`.
void AddNormals(const std::vector<glm::vec3>& positions, std::size_t first,
                const std::vector<std::uint32_t>& indices, std::vector<glm::vec3>& normals) {
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Left at its own length, twice the area of the triangle, so that large triangles weigh
        // more in the sum. Corners (0,0,0), (1,0,0) and (0,1,0) give (0,0,1): seen from the front,
        // the corners run counter-clockwise.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (std::size_t i = first; i < normals.size(); ++i) {
        const float length = glm::length(normals[i]);
        // A vertex that no triangle uses, or whose triangles have no area or cancel out, has a sum
        // of zero. Dividing by that would give NaN, so it gets a normal pointing up.
        normals[i] = length > 0.0f && std::isfinite(length) ? normals[i] / length
                                                            : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// Joins the primitives of each glTF mesh into one Mesh with one submesh per primitive. All
// vertices go into shared arrays, and out.materials holds one entry per submesh in the same order.
// Runs after ReadMaterials, whose list the material indices are checked against.
void Loader::ReadMeshes(GltfModel& model) {
    const json& list = List(*doc_, "meshes", "");
    for (std::size_t m = 0; m < list.size(); ++m) {
        const std::string meshPlace = Place("mesh", m);
        const json& meshJson = ObjectAt(list, m, meshPlace);
        GltfMesh out;
        out.name = OptionalString(meshJson, "name", meshPlace);
        const json& primitives = List(meshJson, "primitives", meshPlace);
        if (primitives.empty()) Fail(meshPlace, "has no primitives");
        std::vector<glm::vec3> positions, normals;
        std::vector<glm::vec2> uvs;
        // Set once a primitive has coordinates. A mesh without any then gets no UV array, rather
        // than one full of zeros.
        bool anyUv = false;
        std::vector<std::uint32_t> indices;
        std::vector<SubMeshDescriptor> runs;
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            const std::string place = PrimitivePlace(m, p);
            const json& prim = ObjectAt(primitives, p, place);
            // A missing mode means triangles, 4 in glTF. The range test comes first, so 9 is
            // refused as no mode at all and 1 as one not supported.
            const std::int64_t mode = OptionalInt(prim, "mode", place, 0, 6).value_or(4);
            if (mode != 4)
                Fail(place, "draws mode " + std::to_string(mode) +
                                "; only triangles (mode 4) are supported");
            const auto attributes = prim.find("attributes");
            if (attributes == prim.end() || !attributes->is_object())
                Fail(place, "has no \"attributes\" object");
            // Checks the attributes that are not read as well, so a broken reference is reported
            // whatever its name. After this loop the get<int> calls below cannot fail or go out of
            // range.
            for (const auto& [name, value] : attributes->items())
                (void)Index(value, place, "attribute " + name, accessors_.size(), "accessor");
            const auto positionIt = attributes->find("POSITION");
            if (positionIt == attributes->end()) Fail(place, "has no POSITION attribute");
            const int positionAccessor = positionIt->get<int>();
            const std::vector<float> p3 = ReadFloats(positionAccessor, "POSITION", 3, false, place);
            const std::size_t count = p3.size() / 3;
            // An accessor shared by two primitives counts twice, because its vertices are copied
            // for each of them.
            vertices_ += static_cast<std::int64_t>(count);
            if (vertices_ > GltfLimits::kMaxVertices)
                Fail(place, "the model holds more than " +
                                std::to_string(GltfLimits::kMaxVertices) + " vertices");
            // Where this primitive's vertices begin in the joined arrays.
            const std::size_t first = positions.size();
            for (std::size_t i = 0; i < count; ++i)
                positions.emplace_back(p3[3 * i], p3[3 * i + 1], p3[3 * i + 2]);

            // The arrays are filled side by side: fewer normals than positions would be read past
            // their end, and more texture coordinates would be written past the end of uvs.
            const auto sameCount = [&](const char* name, std::size_t n) {
                if (n != count)
                    Fail(place, std::string(name) + " has " + std::to_string(n) +
                                    " elements, but POSITION has " + std::to_string(count));
            };
            std::vector<float> n3, t2;
            if (const auto it = attributes->find("NORMAL"); it != attributes->end()) {
                n3 = ReadFloats(it->get<int>(), "NORMAL", 3, false, place);
                sameCount("NORMAL", n3.size() / 3);
            }
            if (const auto it = attributes->find("TEXCOORD_0"); it != attributes->end()) {
                t2 = ReadFloats(it->get<int>(), "TEXCOORD_0", 2, true, place);
                sameCount("TEXCOORD_0", t2.size() / 2);
                anyUv = true;
            }

            // The primitive's indices, first counted from its own vertex 0, as in the file.
            std::vector<std::uint32_t> local;
            const int indexAccessor =
                OptionalIndex(prim, "indices", place, accessors_.size(), "accessor");
            if (indexAccessor >= 0) {
                local = ReadIndices(indexAccessor, place);
                // Must come before `first` is added. Afterwards, an index too large for this
                // primitive could land on a vertex of another one.
                for (std::size_t i = 0; i < local.size(); ++i)
                    if (local[i] >= count)
                        Fail(place, "index " + std::to_string(local[i]) + " (number " +
                                        std::to_string(i) + ") is beyond its " +
                                        std::to_string(count) + " vertices");
            } else {
                // Without indices, the vertices are taken in order, three to a triangle: six
                // vertices give 0 to 5, two triangles.
                local.resize(count);
                for (std::size_t i = 0; i < count; ++i) local[i] = static_cast<std::uint32_t>(i);
            }
            if (local.size() % 3 != 0)
                Fail(place, std::to_string(local.size()) +
                                (indexAccessor >= 0 ? " indices" : " vertices") +
                                " do not make whole triangles");
            indices_ += static_cast<std::int64_t>(local.size());
            if (indices_ > GltfLimits::kMaxIndices)
                Fail(place, "the model holds more than " + std::to_string(GltfLimits::kMaxIndices) +
                                " indices");

            const int material =
                OptionalIndex(prim, "material", place, model.materials.size(), "material");
            // -1 for a primitive without a material; it is still added, to keep the list in step
            // with the submeshes.
            out.materials.push_back(material);

            const std::size_t start = indices.size();
            // Moves the indices to the joined arrays: if the primitives before hold 4 vertices,
            // index 0 becomes 4.
            for (std::uint32_t& i : local) i += static_cast<std::uint32_t>(first);
            indices.insert(indices.end(), local.begin(), local.end());
            // New entries start at zero, as AddNormals needs them, and those of earlier primitives
            // stay as they are.
            normals.resize(positions.size(), glm::vec3(0.0f));
            if (!n3.empty()) {
                for (std::size_t i = 0; i < count; ++i)
                    normals[first + i] = glm::vec3(n3[3 * i], n3[3 * i + 1], n3[3 * i + 2]);
            } else {
                AddNormals(positions, first, local, normals);
            }
            // A primitive without coordinates keeps zeros here, so that uvs has as many entries as
            // positions when another primitive does have them.
            uvs.resize(positions.size(), glm::vec2(0.0f));
            for (std::size_t i = 0; i < t2.size() / 2; ++i)
                uvs[first + i] = glm::vec2(t2[2 * i], t2[2 * i + 1]);
            // The run is given by its start and length in the joined index list. Its indices
            // already include `first`.
            runs.push_back({static_cast<int>(start), static_cast<int>(local.size()), 0, {}, 0, 0});
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        if (anyUv) mesh->SetUV(uvs);
        mesh->SetTriangles(indices);
        mesh->SetSubMeshCount(static_cast<int>(runs.size()));
        for (std::size_t r = 0; r < runs.size(); ++r)
            mesh->SetSubMesh(static_cast<int>(r), runs[r]);
        mesh->RecalculateBounds();
        out.mesh = std::move(mesh);
        model.meshes.push_back(std::move(out));
    }
}

// Reads the placements and links, then proves that the links form trees of limited depth.
// ReadScenes relies on the parents set here.
void Loader::ReadNodes(GltfModel& model) {
    const json& list = List(*doc_, "nodes", "");
    // Given its full size first, because a child may stand later in the file than its parent, and
    // because references into the list are held while it is being filled.
    model.nodes.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = Place("node", i);
        const json& n = ObjectAt(list, i, place);
        GltfNode& node = model.nodes[i];
        node.name = OptionalString(n, "name", place);
        // Checked against the JSON list, as model.meshes is still empty at this point.
        node.mesh = OptionalIndex(n, "mesh", place, List(*doc_, "meshes", "").size(), "mesh");
        const auto matrix = OptionalNumbers<16>(n, "matrix", place);
        const auto t = OptionalNumbers<3>(n, "translation", place);
        const auto r = OptionalNumbers<4>(n, "rotation", place);
        const auto s = OptionalNumbers<3>(n, "scale", place);
        // Two ways to say the same thing; with both present it would be unclear which one counts.
        if (matrix && (t || r || s))
            Fail(place, "has both a \"matrix\" and translation, rotation or scale");
        if (matrix) {
            glm::mat4 m(1.0f);
            for (int c = 0; c < 4; ++c)
                for (int row = 0; row < 4; ++row)
                    m[c][row] =
                        static_cast<float>((*matrix)[static_cast<std::size_t>(4 * c + row)]);
            // glTF stores matrices by columns, as glm does, so element 4 * c + row goes to
            // m[c][row], and elements 12 to 14 are the translation. The last row, elements 3, 7,
            // 11 and 15, must be that of an affine matrix, as translation, rotation and scale
            // cannot express anything else.
            if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || m[3][3] != 1.0f)
                Fail(place, "\"matrix\" is not a placement (its last row must be 0 0 0 1)");
            node.translation = glm::vec3(m[3]);
            glm::mat3 basis(m);
            // The length of each column is the scale along that axis. Lengths have no sign, so a
            // mirrored matrix needs the next step.
            node.scale =
                glm::vec3(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
            // A negative determinant means mirroring, which no rotation can hold, so it goes into
            // the x scale. Columns (-2,0,0), (0,3,0), (0,0,1) have lengths 2, 3, 1 and determinant
            // -6; the scale becomes -2, 3, 1, and dividing by it leaves the identity as rotation.
            if (glm::determinant(basis) < 0.0f) node.scale.x = -node.scale.x;
            // A column of length zero has no direction and cannot be divided, so the node then
            // keeps its default rotation.
            if (node.scale.x != 0.0f && node.scale.y != 0.0f && node.scale.z != 0.0f) {
                for (int c = 0; c < 3; ++c) basis[c] /= node.scale[c];
                node.rotation = glm::normalize(glm::quat_cast(basis));
            }
        } else {
            if (t) node.translation = glm::vec3((*t)[0], (*t)[1], (*t)[2]);
            if (r) {
                // glTF writes x, y, z, w; glm takes w first.
                const glm::quat q(static_cast<float>((*r)[3]), static_cast<float>((*r)[0]),
                                  static_cast<float>((*r)[1]), static_cast<float>((*r)[2]));
                const float length = glm::length(q);
                // Written as a negated comparison so that a NaN length fails too. A quaternion
                // that is merely not of unit length is accepted and normalized below.
                if (!(length > 1e-6f) || !std::isfinite(length))
                    Fail(place, "\"rotation\" is not a rotation (its length is zero)");
                node.rotation = q / length;
            }
            if (s) node.scale = glm::vec3((*s)[0], (*s)[1], (*s)[2]);
        }
        // OptionalNumbers checked the values as doubles, but 1e39 passes there and becomes
        // infinite as a float. One sum tests three values at once, since infinity or NaN in any of
        // them carries through.
        if (!std::isfinite(node.translation.x + node.translation.y + node.translation.z) ||
            !std::isfinite(node.scale.x + node.scale.y + node.scale.z))
            Fail(place, "its placement is not made of finite numbers");
        const json& children = List(n, "children", place);
        for (std::size_t c = 0; c < children.size(); ++c) {
            const int child =
                Index(children[c], place, "child " + std::to_string(c), list.size(), "node");
            GltfNode& childNode = model.nodes[static_cast<std::size_t>(child)];
            // Also catches a child listed twice by the same node, as its parent is already set the
            // second time.
            if (childNode.parent >= 0)
                Fail(Place("node", static_cast<std::size_t>(child)),
                     "has two parents (node " + std::to_string(childNode.parent) + " and node " +
                         std::to_string(i) + ")");
            childNode.parent = static_cast<int>(i);
            node.children.push_back(child);
        }
    }
    // Every node has at most one parent now, so following parents either ends or loops.
    // 0: not seen, 1: on the chain being followed, 2: known to end, with its depth.
    std::vector<int> state(model.nodes.size(), 0), depth(model.nodes.size(), 0);
    std::vector<int> chain;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        chain.clear();
        int at = static_cast<int>(i);
        // Climbs until the top, a node settled earlier, or a node of this same chain. Settled
        // nodes are not climbed again, so the work grows with the number of nodes, not with their
        // depth.
        while (at >= 0 && state[static_cast<std::size_t>(at)] == 0) {
            state[static_cast<std::size_t>(at)] = 1;
            chain.push_back(at);
            at = model.nodes[static_cast<std::size_t>(at)].parent;
        }
        // State 1 can only belong to the chain now being followed, since earlier chains were all
        // set to 2. Meeting it means the climb has come back to where it was.
        if (at >= 0 && state[static_cast<std::size_t>(at)] == 1)
            Fail(Place("node", static_cast<std::size_t>(at)), "is its own ancestor");
        // Starts from the depth of the settled ancestor, or from 0 above a root. The chain is then
        // walked backwards, from the top down: for the chain 2, 1, 0 with node 0 a root, the
        // depths are 1 for node 0, 2 for node 1 and 3 for node 2.
        int d = at >= 0 ? depth[static_cast<std::size_t>(at)] : 0;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            depth[static_cast<std::size_t>(*it)] = ++d;
            state[static_cast<std::size_t>(*it)] = 2;
            if (d > GltfLimits::kMaxNodeDepth)
                Fail(Place("node", static_cast<std::size_t>(*it)),
                     "is nested deeper than " + std::to_string(GltfLimits::kMaxNodeDepth) +
                         " levels");
        }
    }
}

// Checks each scene but keeps the roots of one only. Needs the parents from ReadNodes, since a
// root must not have any.
void Loader::ReadScenes(GltfModel& model) {
    const json& scenes = List(*doc_, "scenes", "");
    const int chosen = OptionalIndex(*doc_, "scene", "", scenes.size(), "scene");
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        const std::string place = Place("scene", s);
        const json& scene = ObjectAt(scenes, s, place);
        const json& nodes = List(scene, "nodes", place);
        std::vector<int> roots;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const int node =
                Index(nodes[i], place, "node " + std::to_string(i), model.nodes.size(), "node");
            const GltfNode& n = model.nodes[static_cast<std::size_t>(node)];
            if (n.parent >= 0)
                Fail(place, "lists node " + std::to_string(node) + " as a root, but it is a " +
                                "child of node " + std::to_string(n.parent));
            // A node listed twice would be a root twice, and its whole subtree would appear
            // double.
            if (std::find(roots.begin(), roots.end(), node) != roots.end())
                Fail(place, "lists node " + std::to_string(node) + " twice");
            roots.push_back(node);
        }
        // Without a "scene" key, chosen is -1 and the first scene is taken.
        if (static_cast<int>(s) == std::max(chosen, 0)) model.roots = roots;
    }
    // A file without scenes shows its whole forest: the nodes without a parent, in file order.
    if (scenes.empty())
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
}

// The order of the calls matters, since each reader uses tables filled by those before it. The
// container is a local that must live to the end, because doc_ points into it.
GltfModel Loader::Load(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) Fail("", "is empty");
    const Container container = ReadContainer(bytes);
    doc_ = &container.doc;
    CheckAsset(container.doc);
    ReadBuffers(container);
    ReadBufferViews();
    ReadAccessors();
    ReadImagesAndTextures();
    GltfModel model;
    // The cheap structure first; images are decoded and meshes built last.
    ReadNodes(model);
    ReadScenes(model);
    ReadMaterials(model);
    ReadMeshes(model);
    // The container is about to be destroyed, so no pointer to its document is left behind.
    doc_ = nullptr;
    return model;
}

// Gives the first match in file order, or -1. Names need not be unique, and an empty name finds
// the first item without one.
template <class T>
int FindByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int GltfModel::FindNode(std::string_view name) const { return FindByName(nodes, name); }
int GltfModel::FindMesh(std::string_view name) const { return FindByName(meshes, name); }
// Searches like FindByName, but on its own, because the materials are held by pointer.
int GltfModel::FindMaterial(std::string_view name) const {
    for (std::size_t i = 0; i < materials.size(); ++i)
        if (materials[i]->name == name) return static_cast<int>(i);
    return -1;
}

// A fresh Loader for each call, so nothing carries over from one model to the next. It lives only
// for this expression, which is why it can hold references to the arguments.
GltfModel LoadGltf(std::span<const std::uint8_t> bytes, const std::string& file,
                   const GltfFileReader& readFile) {
    return Loader(file, readFile).Load(bytes);
}

}  // namespace engine
