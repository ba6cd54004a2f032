/*
 * Reduces a JSON state to one 64-bit number by walking it depth first and feeding a tag byte plus
 * the content of each value into a running FNV-1a hash. StateHash checks the quantum, then hands
 * the root to a Hasher, whose Value dispatches on type and calls itself for nested items. Feeding
 * order matters, so objects are sorted first while arrays keep their own order. StateHashText only
 * formats the result.
 */
#include "engine/scene/state_hash.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/core/fnv1a.h"

namespace engine {
namespace {

class Hasher {
public:
    explicit Hasher(const StateHashOptions& options) : options_(options) {}

    // Recurses once per nesting level, so stack use grows with the depth of the state.
    void Value(const Json& v) {
        switch (v.type()) {
            case Json::value_t::null:
            case Json::value_t::discarded:
                fnv_.Byte('n');
                break;
            case Json::value_t::boolean:
                fnv_.Byte(v.get<bool>() ? 't' : 'f');
                break;
            case Json::value_t::number_integer:
                Integer(v.get<std::int64_t>());
                break;
            case Json::value_t::number_unsigned:
                // A dump read back from its file holds 5 as unsigned where the live one held an
                // int: one state, one hash.
                if (const auto u = v.get<std::uint64_t>(); u <= 0x7fffffffffffffffull) {
                    Integer(static_cast<std::int64_t>(u));
                } else {
                    // The separate tag keeps huge unsigned values apart from negatives with the
                    // same bits: 2^64-1 and -1 both feed a word of all ones.
                    fnv_.Byte('u');
                    fnv_.Word(u);
                }
                break;
            case Json::value_t::number_float:
                Float(v.get<double>());
                break;
            case Json::value_t::string:
                fnv_.Byte('s');
                fnv_.Text(v.get_ref<const std::string&>());
                break;
            case Json::value_t::binary:
                fnv_.Byte('b');
                fnv_.Word(v.get_binary().size());
                for (const std::uint8_t b : v.get_binary()) fnv_.Byte(b);
                break;
            case Json::value_t::array:
                fnv_.Byte('a');
                fnv_.Word(v.size());
                for (const Json& item : v) Value(item);
                break;
            case Json::value_t::object:
                Object(v);
                break;
        }
    }

    std::uint64_t value() const { return fnv_.value(); }

private:
    void Integer(std::int64_t i) {
        fnv_.Byte('i');
        fnv_.Word(static_cast<std::uint64_t>(i));
    }

    void Float(double x) {
        // Every NaN, whatever its sign or payload, hashes alike; it must leave here because
        // converting NaN to an integer is undefined.
        if (std::isnan(x)) {
            fnv_.Byte('N');
            return;
        }
        if (std::isinf(x)) {
            fnv_.Byte(x > 0 ? 'I' : 'J');
            return;
        }
        // With a quantum of 1e-4, 0.12344 becomes 1234 steps and 0.12346 becomes 1235.
        double steps = std::nearbyint(x / options_.quantum);
        if (steps == 0.0) steps = 0.0;  // -0 and 0 are one state
        // In range, the whole number of quanta; beyond it the rounded double, still exact.
        if (std::abs(steps) < 9.0e18) {
            // The 9.0e18 limit lies below 2^63 (about 9.22e18), so the signed cast cannot
            // overflow.
            fnv_.Byte('q');
            fnv_.Word(static_cast<std::uint64_t>(static_cast<std::int64_t>(steps)));
        } else {
            fnv_.Byte('d');
            fnv_.Word(std::bit_cast<std::uint64_t>(steps));
        }
    }

    void Object(const Json& v) {
        // Sorted keys: a dump's key order is how it was printed, not what the state is.
        std::vector<std::pair<const std::string*, const Json*>> members;
        members.reserve(v.size());
        for (auto it = v.begin(); it != v.end(); ++it)
            if (std::find(options_.skipKeys.begin(), options_.skipKeys.end(), it.key()) ==
                options_.skipKeys.end())
                members.emplace_back(&it.key(), &it.value());
        std::sort(members.begin(), members.end(),
                  [](const auto& a, const auto& b) { return *a.first < *b.first; });
        fnv_.Byte('o');
        // Counted after skipping, so an object with a skipped key hashes the same as one that
        // never had it.
        fnv_.Word(members.size());
        for (const auto& [key, value] : members) {
            fnv_.Text(*key);
            Value(*value);
        }
    }

    // Held by reference, so the options must outlive the hasher.
    const StateHashOptions& options_;
    Fnv1a fnv_;
};

}  // namespace

std::uint64_t StateHash(const Json& state, const StateHashOptions& options) {
    // The finiteness test is what catches NaN, since NaN <= 0.0 is false.
    if (!std::isfinite(options.quantum) || options.quantum <= 0.0)
        throw std::invalid_argument("a state hash needs a positive quantum");
    Hasher hasher(options);
    hasher.Value(state);
    return hasher.value();
}

std::string StateHashText(std::uint64_t hash) {
    // Sixteen digits and the terminating null; 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace engine
