/*
 * Turns currencies and store errors into fixed words, folds usernames to the key they are compared
 * by, and keeps a per-thread note of the write group an answer depends on. A GroupedCalls object
 * opens that note, TouchGroup raises it during the store calls, and Group must be read before the
 * destructor clears it.
 */
#include "server/store/Store.h"

namespace AstronautServer {

std::string_view CurrencyName(Currency currency) {
    return currency == Currency::Gems ? "gems" : "stars";
}

std::string_view StoreErrorName(StoreError error) {
    switch (error) {
    case StoreError::NotFound:
        return "not found";
    case StoreError::UsernameTaken:
        return "username taken";
    case StoreError::InsufficientBalance:
        return "insufficient balance";
    case StoreError::TokenUnknown:
        return "token unknown";
    case StoreError::TokenReused:
        return "token reused";
    case StoreError::TokenExpired:
        return "token expired";
    case StoreError::Conflict:
        return "conflict";
    case StoreError::Unavailable:
        return "database unavailable";
    }
    return "unknown";
}

std::string UsernameKey(std::string_view username) {
    std::string key(username);
    for (char& c : key) {
        // Other bytes pass unchanged whatever the locale, so "Ann_7" becomes "ann_7".
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

} // namespace AstronautServer

namespace AstronautServer {

Store::Store() : boards(std::make_shared<Rankings>()) {}

namespace {

/// The scope of the calls this thread makes for one answer (scopes do not nest).
struct GroupScope {
    bool active = false;
    std::uint64_t touched = 0;
};
thread_local GroupScope groupScope;

} // namespace

Store::GroupedCalls::GroupedCalls() {
    groupScope = GroupScope{true, 0};
}

Store::GroupedCalls::~GroupedCalls() {
    groupScope = GroupScope{};
}

std::uint64_t Store::GroupedCalls::Group() const {
    return groupScope.touched;
}

bool Store::InGroupedCalls() {
    return groupScope.active;
}

void Store::TouchGroup(std::uint64_t group) {
    // Keeps the highest group number: after groups 4, 6 and 5 the answer waits for 6. Outside a
    // scope nothing is noted.
    if (groupScope.active && group > groupScope.touched) {
        groupScope.touched = group;
    }
}

} // namespace AstronautServer
