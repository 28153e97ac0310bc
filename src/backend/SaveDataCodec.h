#pragma once

#include "backend/SaveData.h"
#include "platform/json/JsonValue.h"

#include <optional>
#include <string>
#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// The save record as a self-describing tree: every record is
///     { "class": its full name, "fields": { name: { "type": type name, "value": value } } }
/// with lists as arrays and a missing record as null. Reading matches fields by name: a field the
/// file lacks keeps the new record's value, a field of another type is passed over (and named in
/// `problems`), and fields the game no longer has are ignored, so files of older and newer
/// versions load.
class SaveDataCodec {
public:
    static Platform::JsonValue Encode(const SaveData& record);
    /// nullopt, with `error`, when the tree is not a save record at all.
    static std::optional<SaveData> Decode(const Platform::JsonValue& tree, std::string* error = nullptr,
                                          std::vector<std::string>* problems = nullptr);
};

} // namespace QuorvexAstronaut::NS_Core
