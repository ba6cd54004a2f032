#pragma once
// The record classes that data asset files may hold ({"asset": "BrokenCarInfo", ...}), by name,
// so that a file can be checked on its own and the designer's type list can show them. A
// record is registered by RegisterDataAsset<T>() at start-up. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/json_codec.h"

namespace engine {

struct DataAssetType {
    std::string name;
    /// Reads the fields of a file of this kind, throwing DataError; the result is dropped.
    std::function<void(const Json& fields, DataReader&)> check;
    std::function<Json()> describe;
};

/// Every registered data asset record, in registration order.
std::vector<DataAssetType>& DataAssetTypes();
const DataAssetType* FindDataAssetType(std::string_view name);

template <IsRecord T>
void RegisterDataAsset() {
    const std::string name = JsonCodec<T>::Name();
    if (FindDataAssetType(name)) return;
    DataAssetTypes().push_back({name,
                                [](const Json& fields, DataReader& reader) {
                                    T value{};
                                    JsonCodec<T>::Read(fields, value, reader);
                                },
                                [] { return JsonCodec<T>::Describe(); }});
}

}  // namespace engine
