#pragma once
// FNV-1a, 64 bits: a cheap fingerprint of values (a scene's state, what a cached picture shows).
// Words go in little-endian whatever the host does, so a hash is the same on any machine.

#include <bit>
#include <cstdint>
#include <string_view>

namespace engine {

class Fnv1a {
public:
    void Byte(std::uint8_t b) {
        hash_ ^= b;
        hash_ *= 1099511628211ull;
    }
    void Word(std::uint64_t w) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    /// The float's bits, so that 0 and -0 (and each NaN) differ.
    void Float(float f) { Word(std::bit_cast<std::uint32_t>(f)); }
    void Text(std::string_view s) {
        Word(s.size());
        for (const char c : s) Byte(static_cast<std::uint8_t>(c));
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace engine
