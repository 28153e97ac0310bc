/*
 * Turns a SaveData record into a JsonValue tree and back, choosing how to treat each value at
 * compile time from its C++ type. Encoding goes from EncodeValue into the record's Fields with a
 * FieldWriter, which calls EncodeValue again for every field it is shown; decoding mirrors that
 * with DecodeValue and a FieldReader. Both directions take their type names from TypeName, so a
 * field is read back only when the name in the file equals the one its present type gives. A field
 * that cannot be read is noted and keeps its default, while a wrong class or shape at the top
 * makes Decode fail.
 */
#include "backend/SaveDataCodec.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace QuorvexAstronaut::NS_Core {

namespace {

using Platform::JsonValue;

// These traits tell the `if constexpr` chains below whether a type is a vector or an optional: the
// general template answers false, the specialization true.
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
// A static kClassName alone makes a type a record; one that has it but no Fields fails to compile
// once it is encoded or decoded.
template <class T>
concept Record = requires {
    T::kClassName;
};

// The names are stored in save files and compared on reading, so changing a spelling here makes
// FieldReader pass over those fields in existing files. Lists recurse: a vector of int gives
// "List<Int32>".
template <class T> std::string MakeTypeName() {
    if constexpr (std::is_same_v<T, bool>) {
        return "Boolean";
    } else if constexpr (std::is_enum_v<T> || std::is_same_v<T, int>) {
        // An enum shares the int's name, so a field can change between the two and still read its
        // old values.
        return "Int32";
    } else if constexpr (std::is_same_v<T, float>) {
        return "Single";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "String";
    } else if constexpr (IsVector<T>::value) {
        return "List<" + MakeTypeName<typename T::value_type>() + ">";
    } else if constexpr (IsOptional<T>::value) {
        // An optional is named after its content, so making a field optional does not change its
        // type name.
        return MakeTypeName<typename T::value_type>();
    } else {
        static_assert(Record<T>,
                      "a save field is a bool, int, enum, float, string, record, list or optional");
        return T::kClassName;
    }
}

/// The name a field of type T is written with ("Int32", "List<QuorvexAstronaut.NS_Core.SkinInfo>").
template <class T> const std::string& TypeName() {
    // Built on first use and kept until the program ends, which is why a reference can be
    // returned.
    static const std::string name = MakeTypeName<T>();
    return name;
}

// Declared ahead because FieldWriter and EncodeValue call each other.
template <class T> JsonValue EncodeValue(const T& value);

/// An object of two members, built by moving (an initializer list would copy the values).
JsonValue Pair(const char* firstKey, JsonValue first, const char* secondKey, JsonValue second) {
    JsonValue::Object members;
    members.reserve(2);
    members.push_back({firstKey, std::move(first)});
    members.push_back({secondKey, std::move(second)});
    return JsonValue(std::move(members));
}

/// Writes each field of a record as { "type", "value" }.
struct FieldWriter {
    JsonValue::Object fields;
    template <class T> void operator()(const char* name, const T& value) {
        // The name comes from the field's declared type, not from the value: a float holding 3 is
        // still marked "Single".
        fields.push_back({name, Pair("type", JsonValue(TypeName<T>()), "value", EncodeValue(value))});
    }
};

template <class T> JsonValue EncodeValue(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        // Stored by number, so renumbering an enum changes what existing files mean.
        return static_cast<int>(value);
    } else if constexpr (IsVector<T>::value) {
        JsonValue items = JsonValue::MakeArray();
        for (const auto& item : value) {
            items.PushBack(EncodeValue(item));
        }
        return items;
    } else if constexpr (IsOptional<T>::value) {
        return value ? EncodeValue(*value) : JsonValue(nullptr);
    } else if constexpr (Record<T>) {
        FieldWriter writer;
        T::Fields(value, writer);
        return Pair("class", JsonValue(T::kClassName), "fields", JsonValue(std::move(writer.fields)));
    } else {
        return JsonValue(value);
    }
}

/// Reads the fields a record lists from the ones the file has; `path` names them in problems.
struct Reading {
    std::vector<std::string>* problems = nullptr;
    void Problem(const std::string& path, const std::string& what) const {
        if (problems != nullptr) {
            problems->push_back(path + ": " + what);
        }
    }
};

template <class T>
bool DecodeValue(const JsonValue& value, T& out, const Reading& reading, const std::string& path);

// Borrows the path and the Reading from the DecodeValue call that makes it, so it must not outlive
// that call.
struct FieldReader {
    const JsonValue* fields;
    const Reading& reading;
    const std::string& path;
    template <class F> void operator()(const char* name, F& out) {
        const std::string at = path + "." + name;
        const JsonValue* field = fields->Find(name);
        if (field == nullptr) {
            return; // written before the field existed: the new record's value stands
        }
        const JsonValue* type = field->Find("type");
        const JsonValue* value = field->Find("value");
        if (type == nullptr || value == nullptr || !type->IsString()) {
            reading.Problem(at, "not a typed field");
            return;
        }
        if (type->AsString() != TypeName<F>()) {
            reading.Problem(at, "is a " + type->AsString() + ", not a " + TypeName<F>());
            return;
        }
        F decoded = out;
        // The result stops here: a failed field has already been reported through `reading`, and
        // the rest of the record is still read.
        if (DecodeValue(*value, decoded, reading, at)) {
            out = std::move(decoded);
        }
    }
};

// `out` is assigned only once the value has passed its checks, so on false it still holds what the
// caller put there.
template <class T>
bool DecodeValue(const JsonValue& value, T& out, const Reading& reading, const std::string& path) {
    const auto bad = [&](const char* expected) {
        reading.Problem(path, std::string("holds no ") + expected);
        return false;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.IsBool()) {
            return bad("bool");
        }
        out = value.AsBool();
    } else if constexpr (std::is_same_v<T, int> || std::is_enum_v<T>) {
        const std::int64_t number = value.AsInt(std::numeric_limits<std::int64_t>::min());
        // Refuses what the cast below would change: 2147483648 is an integer, but one more than 32
        // bits can hold.
        if (!value.IsInteger() || number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max()) {
            return bad("32-bit integer");
        }
        out = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, float>) {
        const double number = value.AsDouble(std::nan(""));
        // A double can be finite and still too large for a float: 1e39 exceeds the float maximum
        // of about 3.4e38.
        if (!value.IsNumber() || !std::isfinite(number) ||
            std::fabs(number) > std::numeric_limits<float>::max()) {
            return bad("number");
        }
        out = static_cast<float>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.IsString()) {
            return bad("text");
        }
        out = value.AsString();
    } else if constexpr (IsVector<T>::value) {
        if (!value.IsArray()) {
            return bad("list");
        }
        T items;
        items.reserve(value.Size());
        // Lists are copied over the catalogues by position, so a list with a bad entry is
        // dropped whole rather than shifted.
        for (std::size_t i = 0; i < value.Size(); ++i) {
            typename T::value_type item{};
            // The index goes into the path, so the third skin is reported as
            // "SaveData.skinsInfo[2]". An entry that is a record fails only on a wrong class or
            // shape; one unreadable field inside it just keeps its default.
            if (!DecodeValue(value[i], item, reading, path + "[" + std::to_string(i) + "]")) {
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (IsOptional<T>::value) {
        // Null is a valid value that empties the optional, unlike an absent field, which leaves
        // the default in place.
        if (value.IsNull()) {
            out.reset();
            return true;
        }
        typename T::value_type inner = out.value_or(typename T::value_type{});
        if (!DecodeValue(value, inner, reading, path)) {
            return false;
        }
        out = std::move(inner);
    } else {
        const JsonValue* name = value.Find("class");
        const JsonValue* fields = value.Find("fields");
        if (!value.IsObject() || name == nullptr || fields == nullptr || !fields->IsObject()) {
            return bad("record");
        }
        if (name->AsString() != T::kClassName) {
            reading.Problem(path, "is a " + name->AsString() + ", not a " + T::kClassName);
            return false;
        }
        // Starts from the type's defaults, so fields missing in a nested record get those and not
        // values from `out`.
        T record{};
        FieldReader reader{fields, reading, path};
        T::Fields(record, reader);
        out = std::move(record);
    }
    return true;
}

// A four-digit year gives 19 characters and a terminator, well within the buffer. localtime_r
// fills the caller's struct instead of a shared one.
std::string LocalTimeNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

// SaveGame builds a new record for every save, so the stamp it writes is the time of that save.
SaveData::SaveData() : lastTimeDailyRewards(LocalTimeNow()) {}

JsonValue SaveDataCodec::Encode(const SaveData& record) {
    return EncodeValue(record);
}

// On failure only `error` is written; on success `problems` is replaced, not appended to, and
// `error` is left alone.
std::optional<SaveData> SaveDataCodec::Decode(const JsonValue& tree, std::string* error,
                                              std::vector<std::string>* problems) {
    const JsonValue* name = tree.Find("class");
    if (!tree.IsObject() || name == nullptr || name->AsString() != SaveData::kClassName) {
        if (error != nullptr) {
            *error = std::string("not a ") + SaveData::kClassName + " record";
        }
        return std::nullopt;
    }
    std::vector<std::string> found;
    SaveData record;
    // The class name is right by now, but this still fails when "fields" is absent or is not an
    // object.
    if (!DecodeValue(tree, record, Reading{&found}, "SaveData")) {
        if (error != nullptr) {
            *error = found.empty() ? "not a save record" : found.front();
        }
        return std::nullopt;
    }
    if (problems != nullptr) {
        *problems = std::move(found);
    }
    return record;
}

} // namespace QuorvexAstronaut::NS_Core
