#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonValue.h"

namespace Platform {

/// The CBOR encoding (RFC 8949) of `value`: maps keep their members' order; integers, doubles,
/// strings, bools, null, arrays and maps only. Doubles take 4 bytes when a float holds them exactly,
/// else 8. As in DumpJson, NaN and infinities are written as null and invalid UTF-8 in strings is
/// replaced with U+FFFD; of duplicated keys only the first member (the one Find gives) is written.
/// Empty only when memory runs out.
std::string EncodeCbor(const JsonValue& value);

/// Never throws. nullopt, with `error` set when given, on malformed or truncated input, bytes left
/// over after the one top-level item, nesting deeper than kMaxJsonDepth, a map key that is not a
/// text string, text that is not valid UTF-8, or an item JsonValue cannot hold: byte strings, tags,
/// undefined and other simple values, NaN and infinities are all refused. Half and single floats
/// decode to their double; integers beyond int64 (either sign) become a double.
std::optional<JsonValue> DecodeCbor(std::string_view bytes, std::string* error = nullptr);

} // namespace Platform
