/*
 * Keeps one process-wide list of record types, searched in order by exact name.
 */
#include "engine/reflect/data_asset_types.h"

namespace engine {

std::vector<DataAssetType>& DataAssetTypes() {
    static std::vector<DataAssetType> types;
    return types;
}

// The pointer aims into the vector, so a later registration may invalidate it.
const DataAssetType* FindDataAssetType(std::string_view name) {
    for (const DataAssetType& type : DataAssetTypes())
        if (type.name == name) return &type;
    return nullptr;
}

}  // namespace engine
