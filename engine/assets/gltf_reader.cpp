/*
 * Turns the bytes of a glTF file into typed views that mesh code can read. ReadContainer splits a
 * .glb or takes plain JSON, and CheckAsset vets the version; then ReadBuffers, ReadBufferViews and
 * ReadAccessors must run in that order, since each checks its indices against the list the
 * previous one filled. These three read through doc_, which must already point at the parsed JSON.
 * ReadFloats and ReadIndices then copy elements out, relying on the bounds ReadAccessors proved.
 * The views are spans, so the file bytes and ownedBuffers_ must outlive them.
 */
#include "engine/assets/gltf_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/reflect/json_parse.h"

namespace engine::gltf {
namespace {

// Used for error text, so an unknown type still yields a readable phrase with its number instead
// of failing.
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

// The default covers unsigned ints and floats, but an unknown type would also count as 4 bytes.
// ReadAccessors therefore rejects unknown types before it asks for a size.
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

// Zero marks a name that is not a glTF type, and ReadAccessors turns it into an error. VEC4 and
// MAT2 both give 4, so a count alone cannot tell a vector from a matrix.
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

// Little-endian whatever the host: bytes 02 00 00 00 give 2. Each byte is widened before its
// shift, because a promoted int could not hold a top byte of 0x80 or more shifted by 24. The
// caller must make sure that at + 3 is inside the span.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Strict base64: the alphabet, '=' padding only at the end.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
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
    // Strips at most two '='. A third one stays in the text and is refused below as a character
    // outside the alphabet.
    while (end > 0 && text[end - 1] == '=' && padding < 2) {
        --end;
        ++padding;
    }
    // Padding may be left out altogether, but when present it must complete a group of four:
    // "TQ==" and "TQ" pass, "TQ=" does not.
    if ((end + static_cast<std::size_t>(padding)) % 4 != 0 && padding > 0) return std::nullopt;
    // One leftover character carries 6 bits, too few for a byte, so no valid text has this length.
    if (end % 4 == 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(end / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const int v = value(text[i]);
        if (v < 0) return std::nullopt;
        // Four characters of 6 bits fill 24 bits, which leave as three bytes. The accumulator
        // restarts after each group, so it never holds more than that.
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // Two leftover characters hold 12 bits: one byte and 4 spare bits, which are dropped. "TQ"
    // gives 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, the letter M.
    if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    // Three leftover characters hold 18 bits: two bytes and 2 spare bits, hence the shifts by 10
    // and 2.
    if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

// Turns "my%20mesh.bin" into "my mesh.bin". A '%' without two hex digits after it gives nullopt
// rather than being kept as text; a '+' stays a plus sign.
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
        // Both digits must exist before they are read: in "%20" the last one is at i + 2 = 2,
        // inside size 3, while "%2" stops here.
        if (i + 2 >= uri.size()) return std::nullopt;
        const int hi = hex(uri[i + 1]), lo = hex(uri[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

}  // namespace

std::string Place(const char* kind, std::size_t index) {
    return std::string(kind) + " " + std::to_string(index);
}

// PrimitivePlace(3, 0) gives "mesh 3 primitive 0".
std::string PrimitivePlace(std::size_t mesh, std::size_t primitive) {
    return Place("mesh", mesh) + " primitive " + std::to_string(primitive);
}

// The format is chosen by content, not by file name: without the leading magic the whole input is
// parsed as JSON text and hasBin stays false. The returned bin points into the given bytes and
// owns nothing, so those bytes must stay alive as long as it is used.
Container Reader::ReadContainer(std::span<const std::uint8_t> bytes) const {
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
    // Bytes after the declared length are ignored, and the chunk checks below measure against this
    // span rather than the file. A declared length under 12 leaves nothing to loop over and ends
    // at the missing JSON error.
    const std::span<const std::uint8_t> whole = bytes.first(static_cast<std::size_t>(length));
    std::size_t at = 12;
    bool hasJson = false;
    for (int chunk = 0; at < whole.size(); ++chunk) {
        const std::string place = Place("chunk", static_cast<std::size_t>(chunk));
        // The loop condition keeps at below whole.size(), so this subtraction cannot wrap. The
        // check must come before the two reads, which need all 8 header bytes.
        if (whole.size() - at < 8)
            Fail(place, "is truncated: its 8-byte header runs past the end of the file");
        const std::uint64_t chunkLength = ReadU32(whole, at);
        const std::uint32_t type = ReadU32(whole, at + 4);
        at += 8;
        // Comparing with what is left, instead of adding to at, keeps a huge chunk length from
        // overflowing where size_t is 32 bits.
        if (chunkLength > whole.size() - at)
            Fail(place, "is truncated: it says " + std::to_string(chunkLength) +
                            " bytes, but only " + std::to_string(whole.size() - at) +
                            " are left in the file");
        const std::span<const std::uint8_t> data =
            whole.subspan(at, static_cast<std::size_t>(chunkLength));
        at += static_cast<std::size_t>(chunkLength);
        // Position matters as well as type: JSON has to be chunk 0, and binary data counts only as
        // chunk 1. The constants are the tags "JSON" and "BIN" plus a zero byte, read as
        // little-endian numbers.
        if (chunk == 0) {
            if (type != 0x4E4F534Au) Fail(place, "the first chunk must be the JSON chunk");
            c.doc = ParseJson(data);
            hasJson = true;
        } else if (chunk == 1 && type == 0x004E4942u) {
            c.bin = data;
            c.hasBin = true;
        }
        // Any other chunk is for extensions: skipped, as the format says.
    }
    if (!hasJson) Fail("", "is truncated: the binary glTF file has no JSON chunk");
    return c;
}

// Returns a JSON object or throws, so callers can use find on the result without testing its kind.
// Syntax errors are translated from a byte position to a line and column, which are easier to find
// in an editor.
json Reader::ParseJson(std::span<const std::uint8_t> text) const {
    json doc;
    std::optional<std::size_t> failedAt;
    try {
        doc = ParseJsonBounded<json>(
            std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    } catch (const JsonTextError& e) {
        if (e.tooDeep()) Fail("", e.what());
        // The loop below indexes text up to this position, so it is clamped to the text's size.
        failedAt = std::min<std::size_t>(e.byte(), text.size());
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

void Reader::CheckAsset(const json& doc) const {
    const auto asset = doc.find("asset");
    if (asset == doc.end() || !asset->is_object())
        Fail("", "is not a glTF file: it has no \"asset\" object with the glTF version");
    const auto version = asset->find("version");
    if (version == asset->end() || !version->is_string()) Fail("asset", "has no glTF \"version\"");
    const std::string& v = version->get_ref<const std::string&>();
    // The dot belongs to the test: "2.0" and "2.1" pass, while "2" and "20.0" do not.
    if (v.rfind("2.", 0) != 0)
        Fail("asset", "is glTF version " + v + "; only glTF 2.0 is supported");
    const auto required = doc.find("extensionsRequired");
    if (required != doc.end()) {
        if (!required->is_array()) Fail("", "\"extensionsRequired\" must be a list");
        // One required extension is enough to refuse the file, as its data could not be understood
        // without it. An empty list is accepted, and the error names just the first entry.
        if (!required->empty()) {
            const json& first = (*required)[0];
            Fail("", "needs the extension " +
                         (first.is_string() ? first.get<std::string>() : std::string("(unnamed)")) +
                         ", which is not supported");
        }
    }
}

// A missing list reads as empty, so the section loops simply do nothing for it. The shared static
// array lets both cases return a reference; otherwise the result points into object and lives no
// longer than it does.
const json& Reader::List(const json& object, const char* key, const std::string& place) const {
    static const json kEmpty = json::array();
    const auto it = object.find(key);
    if (it == object.end()) return kEmpty;
    if (!it->is_array()) Fail(place, std::string("\"") + key + "\" must be a list");
    return *it;
}

// The index is not checked here: it must be below list.size(), as it is in the loops that call
// this.
const json& Reader::ObjectAt(const json& list, std::size_t index, const std::string& place) const {
    const json& item = list[index];
    if (!item.is_object()) Fail(place, "must be a JSON object");
    return item;
}

// A missing key gives nullopt, while a present value outside lo to hi is an error, never a silent
// fallback. A number written as 4.0 is stored as floating point and refused too. hi must not be
// negative, since it is compared as unsigned.
std::optional<std::int64_t> Reader::OptionalInt(const json& object, const char* key,
                                                const std::string& place, std::int64_t lo,
                                                std::int64_t hi) const {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    std::int64_t value = 0;
    bool ok = false;
    if (it->is_number_unsigned()) {
        const std::uint64_t u = it->get<std::uint64_t>();
        // Values above hi are replaced before the cast, as one beyond the int64_t range would not
        // fit. The replacement is never returned, because ok is computed from the original u.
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

std::int64_t Reader::RequiredInt(const json& object, const char* key, const std::string& place,
                                 std::int64_t lo, std::int64_t hi) const {
    const std::optional<std::int64_t> value = OptionalInt(object, key, place, lo, hi);
    if (!value) Fail(place, std::string("has no \"") + key + "\"");
    return *value;
}

// Checks a reference into another list and returns it as a position from 0 to count - 1. With a
// count of 0 no value passes. The name and what arguments serve the messages, and what must not be
// an empty string.
int Reader::Index(const json& value, const std::string& place, const std::string& name,
                  std::size_t count, const char* what) const {
    if (!value.is_number_integer())
        Fail(place, name + " must be the number of " +
                        (std::string_view("aeiou").find(what[0]) != std::string_view::npos ? "an "
                                                                                           : "a ") +
                        what);
    // The sign is settled first so that a negative number is never converted to unsigned: -1 would
    // wrap to a huge value, and the message would show that instead of -1.
    const bool negative =
        value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() < 0;
    if (negative || value.get<std::uint64_t>() >= count)
        Fail(place, name + " refers to " + what + " " +
                        (negative ? std::to_string(value.get<std::int64_t>())
                                  : std::to_string(value.get<std::uint64_t>())) +
                        ", but the file has " + std::to_string(count));
    return static_cast<int>(value.get<std::uint64_t>());
}

// Absence is reported as -1, which no valid index can be, so callers must test for it before using
// the result as a subscript.
int Reader::OptionalIndex(const json& object, const char* key, const std::string& place,
                          std::size_t count, const char* what) const {
    const auto it = object.find(key);
    if (it == object.end()) return -1;
    return Index(*it, place, std::string("\"") + key + "\"", count, what);
}

// Whole numbers are accepted as well and converted to double.
std::optional<double> Reader::OptionalNumber(const json& object, const char* key,
                                             const std::string& place) const {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!it->is_number()) Fail(place, std::string("\"") + key + "\" must be a number");
    return it->get<double>();
}

// A missing key and an empty string both come back as "". A caller that must tell them apart looks
// for the key first, as ReadBuffers does with "uri".
std::string Reader::OptionalString(const json& object, const char* key,
                                   const std::string& place) const {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) Fail(place, std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

// Returns the bytes of an embedded data: URI or of a file next to the model. The data: form is
// tested first because its own colon would make the scheme check below refuse it.
std::vector<std::uint8_t> Reader::ReadUri(const std::string& uri, const std::string& place) const {
    if (uri.rfind("data:", 0) == 0) {
        const std::size_t comma = uri.find(',');
        const std::string_view header = std::string_view(uri).substr(0, comma);
        // The shortest accepted header is "data:;base64", 5 + 7 = 12 characters, so the size test
        // also keeps the substr start from wrapping. The comma test goes first because without a
        // comma the header would be the entire URI.
        if (comma == std::string::npos || header.size() < 12 ||
            header.substr(header.size() - 7) != ";base64")
            Fail(place, "has a data: URI that is not base64 (\"data:...;base64,...\")");
        std::optional<std::vector<std::uint8_t>> data =
            DecodeBase64(std::string_view(uri).substr(comma + 1));
        if (!data) Fail(place, "has a data: URI whose base64 text is damaged");
        // Dereferencing the optional gives an lvalue, so without the move the decoded bytes would
        // be copied.
        return std::move(*data);
    }
    // A scheme ("http:", "file:") before any '/' makes the URI absolute.
    const std::size_t colon = uri.find(':');
    // With no '/' at all, find returns npos, which is larger than any colon position, so
    // "file:a.bin" is refused. "parts/a:b.bin" passes because its slash comes first.
    if (colon != std::string::npos && uri.find('/') > colon)
        Fail(place, "names \"" + uri +
                        "\"; only file names relative to the model and data: URIs are supported");
    const std::optional<std::string> decoded = PercentDecode(uri);
    if (!decoded) Fail(place, "names \"" + uri + "\", which has a broken %-escape");
    if (decoded->empty()) Fail(place, "has an empty URI");
    try {
        // A failure in the callback is caught and thrown again, so the error names the model file
        // and the buffer that asked for the data, with the original message kept at the end.
        return readFile_(*decoded);
    } catch (const LoadError& e) {
        Fail(place, "cannot read \"" + *decoded + "\": " + e.message());
    }
}

// Appends one span per JSON buffer, so position i in buffers_ is buffer i of the file, as
// bufferView references expect. A second call on the same reader would append again and break that
// match.
void Reader::ReadBuffers(const Container& container) {
    const json& list = List(*doc_, "buffers", "");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = Place("buffer", i);
        const json& b = ObjectAt(list, i, place);
        const std::int64_t declared =
            RequiredInt(b, "byteLength", place, 1, std::numeric_limits<std::uint32_t>::max());
        const auto declaredSize = static_cast<std::size_t>(declared);
        std::span<const std::uint8_t> data;
        // A missing "uri" is a reference to the .glb's binary chunk, which just buffer 0 may make.
        // In plain JSON input hasBin is false, so there even buffer 0 needs a URI.
        if (b.find("uri") == b.end()) {
            if (i != 0 || !container.hasBin)
                Fail(place,
                     "has no \"uri\", and only the first buffer of a .glb file may do "
                     "without one");
            data = container.bin;
        } else {
            // The bytes need an owner because the span has none. When the outer vector grows, the
            // inner vectors are moved and keep their heap storage, so spans taken earlier stay
            // valid.
            ownedBuffers_.push_back(ReadUri(OptionalString(b, "uri", place), place));
            data = ownedBuffers_.back();
        }
        if (data.size() < declaredSize)
            Fail(place, "holds " + std::to_string(data.size()) + " bytes, fewer than the " +
                            std::to_string(declared) + " it declares");
        // Extra bytes are cut off, such as the padding of a .glb chunk: 10 declared bytes in a
        // 12-byte chunk give a span of 10, and views are checked against 10.
        buffers_.push_back(data.first(declaredSize));
    }
}

// Needs buffers_ filled, since its size is the limit for "buffer". Each view is stored as a span
// already cut to its range, so later offsets are relative to the view and not to the buffer.
void Reader::ReadBufferViews() {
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
        // Both terms are below 2^32 and are added as 64-bit numbers, so the sum cannot wrap and
        // slip under the size.
        if (offset + length > bytes.size())
            Fail(place, "bytes " + std::to_string(offset) + " to " +
                            std::to_string(offset + length) + " run past the end of buffer " +
                            std::to_string(buffer) + " (" + std::to_string(bytes.size()) +
                            " bytes)");
        views_.push_back(
            {bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)),
             static_cast<std::size_t>(stride.value_or(0))});
    }
}

// Proves once, for each accessor, that its last element ends inside its view. Element does no
// checks of its own and depends on this, so any new accessor form has to pass the same test before
// it is stored.
void Reader::ReadAccessors() {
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
        // The wide range here just makes the cast to int fit. The next test narrows it to the
        // values from 5120 to 5126, leaving out 5124, which glTF does not define.
        acc.componentType = static_cast<int>(RequiredInt(a, "componentType", place, 0, 1 << 16));
        if (acc.componentType < 5120 || acc.componentType > kFloat || acc.componentType == 5124)
            Fail(place, "\"componentType\" " + std::to_string(acc.componentType) +
                            " is not a glTF component type");
        const auto normalized = a.find("normalized");
        if (normalized != a.end()) {
            if (!normalized->is_boolean()) Fail(place, "\"normalized\" must be true or false");
            acc.normalized = normalized->get<bool>();
        }
        // At least one element is required, which keeps count - 1 below from wrapping.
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
        // Elements may not overlap: a VEC3 of floats takes 12 bytes, so a stride of 8 is refused.
        // Stride 0 means packed and is replaced by the element size below.
        if (view.stride != 0 && view.stride < element)
            Fail(place, "its elements are " + std::to_string(element) +
                            " bytes, more than the stride of bufferView " +
                            std::to_string(acc.view) + " (" + std::to_string(view.stride) + ")");
        const std::uint64_t stride = view.stride != 0 ? view.stride : element;
        // The last element needs its own bytes but not the gap after it. Three VEC3s of floats at
        // offset 4 with stride 16 end at 4 + 16 * 2 + 12 = 48, not 52. The arithmetic is 64-bit,
        // which holds the largest count times the largest stride.
        const std::uint64_t end = acc.offset + stride * (acc.count - 1) + element;
        if (end > view.bytes.size())
            Fail(place, "needs " + std::to_string(end) + " bytes, past the end of bufferView " +
                            std::to_string(acc.view) + " (" + std::to_string(view.bytes.size()) +
                            " bytes)");
        accessors_.push_back(acc);
    }
}

// i must be below a.count. The stride fallback has to match the one in ReadAccessors, or the
// bounds proved there would not cover this address. The result may be unaligned for its type, so
// readers copy with memcpy instead of casting the pointer.
const std::uint8_t* Reader::Element(const Accessor& a, std::size_t i) const {
    const View& view = ViewOf(a);
    const std::size_t element =
        ComponentSize(a.componentType) * static_cast<std::size_t>(a.components);
    const std::size_t stride = view.stride != 0 ? view.stride : element;
    return view.bytes.data() + a.offset + stride * i;
}

// Returns count * components floats without gaps, whatever the stride in the file. The index goes
// straight to AccessorFor, which does not check it, so a -1 from OptionalIndex must be handled
// before this call.
std::vector<float> Reader::ReadFloats(int index, const std::string& use, int components,
                                      bool allowNormalizedIntegers,
                                      const std::string& place) const {
    const Accessor& a = AccessorFor(index);
    // Integers pass when the caller allows them, the accessor is marked normalized and they are
    // unsigned bytes or shorts. Other integer data would have no defined scale to 0..1.
    const bool integer = allowNormalizedIntegers && a.normalized &&
                         (a.componentType == kUnsignedByte || a.componentType == kUnsignedShort);
    // The type name is tested besides the count, since a MAT2 has 4 components just like a VEC4.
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
                std::memcpy(&v, p + 4 * c, 4);
            } else if (a.componentType == kUnsignedByte) {
                // Maps 0..255 onto 0..1, so 51 becomes 0.2 and 255 exactly 1. Shorts do the same
                // with 65535.
                v = static_cast<float>(p[c]) / 255.0f;
            } else {
                std::uint16_t s = 0;
                std::memcpy(&s, p + 2 * c, 2);
                v = static_cast<float>(s) / 65535.0f;
            }
            // NaN and infinity can come only from float data. The error names the accessor instead
            // of the caller's place, because the bad value belongs to the accessor, which several
            // primitives may share.
            if (!std::isfinite(v))
                Fail(Place("accessor", static_cast<std::size_t>(index)),
                     "element " + std::to_string(i) + " is not a finite number (NaN or infinity)");
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

// Widens the three allowed index types to 32 bits so callers handle one. The accessor index must
// be valid already, as for ReadFloats. The values are returned as stored; there is no vertex count
// here to compare them with.
std::vector<std::uint32_t> Reader::ReadIndices(int index, const std::string& place) const {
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
            // The destination already has the stored width, so the four bytes go straight into it,
            // without the temporary that shorts need for widening.
            std::memcpy(&out[i], p, 4);
        }
    }
    return out;
}

}  // namespace engine::gltf
