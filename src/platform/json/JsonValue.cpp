/*
 * Reads, compares and builds JSON values held in one variant. Reading a value as another kind does
 * not fail: it yields the fallback, a null pointer, or a shared empty list or null. The building
 * calls do the opposite and replace a value of the wrong kind, dropping what it held.
 */
#include "platform/json/JsonValue.h"

#include <charconv>
#include <cmath>

namespace Platform {

namespace {

// A static, so Items can return a reference that outlives the call when there is no array.
const JsonValue::Array& EmptyArray() {
    static const JsonValue::Array empty;
    return empty;
}

const JsonValue::Object& EmptyObject() {
    static const JsonValue::Object empty;
    return empty;
}

} // namespace

JsonValue::JsonValue(float value) {
    if (!std::isfinite(value)) {
        data = static_cast<double>(value);
        return;
    }
    // A plain cast would turn 0.1f into 0.10000000149011612; going through the text "0.1" gives
    // the double 0.1.
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0;
    std::from_chars(buffer, written.ptr, shortest);
    data = shortest;
}

bool JsonValue::AsBool(bool fallback) const {
    const bool* value = std::get_if<bool>(&data);
    return value != nullptr ? *value : fallback;
}

std::int64_t JsonValue::AsInt(std::int64_t fallback) const {
    if (const auto* integer = std::get_if<std::int64_t>(&data)) {
        return *integer;
    }
    if (const auto* number = std::get_if<double>(&data)) {
        // Truncation comes first, so -2.7 gives -2; the range test must precede the cast, which is
        // undefined for values that do not fit.
        double truncated = std::trunc(*number);
        // 2^63 is exact as a double; anything at or past it (or NaN) does not fit.
        if (truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0) {
            return static_cast<std::int64_t>(truncated);
        }
    }
    return fallback;
}

double JsonValue::AsDouble(double fallback) const {
    if (const auto* integer = std::get_if<std::int64_t>(&data)) {
        return static_cast<double>(*integer);
    }
    if (const auto* number = std::get_if<double>(&data)) {
        return *number;
    }
    return fallback;
}

float JsonValue::AsFloat(float fallback) const {
    return IsNumber() ? static_cast<float>(AsDouble()) : fallback;
}

std::string JsonValue::AsString(std::string_view fallback) const {
    const std::string* value = StringPtr();
    return value != nullptr ? *value : std::string(fallback);
}

std::size_t JsonValue::Size() const {
    if (const auto* items = std::get_if<Array>(&data)) {
        return items->size();
    }
    if (const auto* members = std::get_if<Object>(&data)) {
        return members->size();
    }
    return 0;
}

// A linear scan that stops at the first match, so later duplicates of a key are unreachable here.
const JsonValue* JsonValue::Find(std::string_view key) const {
    if (const auto* members = std::get_if<Object>(&data)) {
        for (const JsonMember& member : *members) {
            if (member.key == key) {
                return &member.value;
            }
        }
    }
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
    return const_cast<JsonValue*>(static_cast<const JsonValue&>(*this).Find(key));
}

JsonValue& JsonValue::operator[](std::string_view key) {
    if (!IsObject()) {
        data = Object{};
    }
    if (JsonValue* existing = Find(key)) {
        return *existing;
    }
    auto& members = std::get<Object>(data);
    // Adding a member may reallocate the vector, so references from earlier calls on this object
    // do not survive it.
    members.push_back(JsonMember{std::string(key), JsonValue()});
    return members.back().value;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
    static const JsonValue null;
    const Array& items = Items();
    return index < items.size() ? items[index] : null;
}

// The item is taken by value, so pushing a copy of this value or of one of its own items works.
void JsonValue::PushBack(JsonValue item) {
    if (!IsArray()) {
        data = Array{};
    }
    std::get<Array>(data).push_back(std::move(item));
}

const JsonValue::Array& JsonValue::Items() const {
    const auto* items = std::get_if<Array>(&data);
    return items != nullptr ? *items : EmptyArray();
}

const JsonValue::Object& JsonValue::Members() const {
    const auto* members = std::get_if<Object>(&data);
    return members != nullptr ? *members : EmptyObject();
}

bool JsonValue::operator==(const JsonValue& other) const {
    // The variant compares kinds first, so integer 1 differs from 1.0; objects must also agree in
    // member order.
    return data == other.data;
}

} // namespace Platform
