/*
 * Asks the backend for the newest version and compares it with this build to decide whether there
 * is an update. GetUpdateInfo sends the request, and its completion handler stores the named
 * version in `offered`. StartUpdate puts that text in its log line, so the check has to come first
 * for the line to name a version. The callback's first flag tells whether the request succeeded,
 * the second whether a later version is out.
 */
#include "backend/BackendUpdateService.h"

#include "backend/BackController.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The backend's answer.
struct LatestVersionAnswer {
    std::string version;
};
PLATFORM_JSON_FIELDS(LatestVersionAnswer, version)

namespace {

/// The numbers of a dotted version, or nothing when it is not one.
std::optional<std::vector<long>> Numbers(std::string_view version) {
    std::vector<long> numbers;
    while (!version.empty()) {
        const std::size_t dot = version.find('.');
        const std::string_view part = version.substr(0, dot);
        long number = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // from_chars stops at the first character it cannot use and accepts a minus sign, hence
        // the end and sign tests: "1.2b" fails because parsing stops at the b.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size() || number < 0) {
            return std::nullopt;
        }
        numbers.push_back(number);
        if (dot == std::string_view::npos) {
            return numbers;
        }
        version.remove_prefix(dot + 1);
        // A trailing dot, as in "1.0.", leaves nothing to parse and makes the whole text invalid.
        if (version.empty()) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

bool IsNewerVersion(std::string_view offered, std::string_view mine) {
    const auto a = Numbers(offered);
    const auto b = Numbers(mine);
    if (!a || !b) {
        return false;
    }
    // The shorter list is padded with 0: 1.0.1 against 1.0 differs at the third number, 1 over 0,
    // and is newer, while 1.0 against 1.0.0 ties.
    for (std::size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
        const long x = i < a->size() ? (*a)[i] : 0;
        const long y = i < b->size() ? (*b)[i] : 0;
        if (x != y) {
            return x > y;
        }
    }
    return false;
}

BackendUpdateService::~BackendUpdateService() = default;

void BackendUpdateService::GetUpdateInfo(Info done) {
    using NS_Singleton::BackController;
    if (BackController::BaseUrl.empty()) {
        done(false, false);
        return;
    }
    request = std::make_shared<Platform::WebRequest>(BackController::Url(LatestVersionUrl), "GET");
    request->OnComplete([this, done = std::move(done)](Platform::WebRequest& answered) {
        if (answered.result() != Platform::WebResult::Success) {
            done(false, false);
            return;
        }
        const auto answer = Platform::FromJsonText<LatestVersionAnswer>(answered.text());
        // An unreadable body clears the earlier version; the check then still reports success, but
        // no update.
        offered = answer ? answer->version : std::string();
        const bool newer = IsNewerVersion(offered, kAppVersion);
        Platform::Log::Info(newer ? "update: version " + offered + " is out, this is " +
                                        std::string(kAppVersion)
                                  : std::string("update: no update"));
        done(true, newer);
    });
    request->Send();
}

void BackendUpdateService::StartUpdate(Done done) {
    // Nothing installs a desktop build from inside the game: the player fetches the new one.
    Platform::Log::Info("update: get version " + offered + " from the game's download page");
    done(true);
}

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
