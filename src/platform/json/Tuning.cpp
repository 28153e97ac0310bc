/*
 * Compares a parsed tuning document with a reference object and collects one message per mismatch.
 * The walk follows the document's members, so fields it leaves out are not reported.
 */
#include "platform/json/Tuning.h"

namespace Platform {

namespace {

// Wording for the "must be" messages; both number kinds read the same because SameKind lets either
// stand for the other.
const char* KindName(JsonKind kind) {
    switch (kind) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Bool:
        return "true or false";
    case JsonKind::Integer:
    case JsonKind::Number:
        return "a number";
    case JsonKind::String:
        return "a text";
    case JsonKind::Array:
        return "a list";
    case JsonKind::Object:
        return "an object";
    }
    return "a value";
}

bool SameKind(const JsonValue& value, const JsonValue& reference) {
    // A reference of 5 accepts 5.5, and 5.5 accepts 5.
    if (reference.IsNumber()) {
        return value.IsNumber();
    }
    // An optional field is null in the reference: any value may fill it.
    return reference.IsNull() || value.Kind() == reference.Kind();
}

void Check(const JsonValue& document, const JsonValue& reference, const std::string& prefix,
           std::string_view file, std::vector<std::string>& problems) {
    for (const auto& member : document.Members()) {
        // The root has an empty prefix, so "speed" inside "player" becomes "player.speed" with no
        // leading dot.
        const std::string path = prefix.empty() ? member.key : prefix + "." + member.key;
        const JsonValue* expected = reference.Find(member.key);
        if (expected == nullptr) {
            problems.push_back(std::string(file) + ": unknown value \"" + path + "\"");
            // With no reference to compare against, nothing below an unknown key is examined.
            continue;
        }
        if (!SameKind(member.value, *expected)) {
            problems.push_back(std::string(file) + ": " + path + " must be " + KindName(expected->Kind()));
            continue;
        }
        if (member.value.IsObject()) {
            Check(member.value, *expected, path, file, problems);
        }
    }
}

} // namespace

std::vector<std::string> CheckTuningKeys(const JsonValue& document, const JsonValue& reference,
                                         std::string_view file) {
    std::vector<std::string> problems;
    // A root that is not an object yields no problems here; LoadTuning reports that case itself
    // before calling.
    if (document.IsObject() && reference.IsObject()) {
        Check(document, reference, "", file, problems);
    }
    return problems;
}

} // namespace Platform
