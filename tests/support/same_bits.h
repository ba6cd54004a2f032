#pragma once
// Whether two lists hold the very same bits: a result that must match another bit for bit
// (a zero of the other sign, or another NaN, counts as different).

#include <cstring>
#include <vector>

namespace engine::testing {

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace engine::testing
