/*
 * Turns the command line into a ServerOptions value or into one message of error.
 * ParseServerOptions walks the arguments once as pairs of name and value, checks the values that
 * have a form to check with the small helpers above it, and stops at the first bad one. Rules that
 * span several options, such as the two TLS files going together, wait until the walk is over,
 * because the arguments can come in any order. Nothing here opens a file or a socket: success says
 * only that the settings fit together.
 */
#include "server/app/ServerOptions.h"

#include "server/catalogue/Catalogue.h"

#include <charconv>
#include <thread>

namespace AstronautServer {

namespace {

// The whole text must be one number. The `stop != end` test refuses trailing text: "80x" parses as
// 80 but stops at the x. Empty text, a leading blank or a plus sign fail too, as std::from_chars
// takes none of them. `out` is written last, so a failure leaves the caller's value in place.
template <class Number> bool ReadNumber(const std::string& text, Number& out, Number min, Number max) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [stop, code] = std::from_chars(text.data(), end, value);
    if (code != std::errc() || stop != end || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

// Splits at the last colon, since an IPv6 host has colons of its own: "[::1]:8080" gives the host
// "[::1]" and the port text "8080". A missing colon or an empty host (":8080") is refused. `host`
// is assigned before the port is checked, so it may have changed even when the result is false.
bool SplitListen(const std::string& text, std::string& host, std::uint16_t& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    host = text.substr(0, colon);
    // [::1]:8080
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        // The brackets only keep the address apart from the port; the stored host is the bare
        // "::1".
        host = host.substr(1, host.size() - 2);
    }
    // Read as an int and narrowed after the range check, so 70000 is refused rather than wrapped
    // to 4464.
    int number = 0;
    if (!ReadNumber(text.substr(colon + 1), number, 0, 65535)) {
        return false;
    }
    port = static_cast<std::uint16_t>(number);
    return true;
}

} // namespace

/// Dotted whole numbers, one to four of them ("1.2.0").
bool IsPlainVersion(const std::string& text) {
    // `parts` counts the dots passed and `digits` the length of the number being read, so "1.2.0"
    // ends with parts 2 and digits 1.
    int parts = 0;
    std::size_t digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && digits > 0) {
            ++parts;
            digits = 0;
        } else {
            return false;
        }
        // Six digits at most, which keeps each number below a million.
        if (digits > 6) {
            return false;
        }
    }
    // The last number has no dot after it: `digits > 0` refuses "1." and the empty text, and
    // `parts < 4` allows three dots, so four numbers.
    return digits > 0 && parts < 4;
}

// rfind from position 0 can match only at the start, so this is a prefix test. It is
// case-sensitive, and text with neither prefix counts as a file.
bool IsPostgresUrl(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// Defaults and ranges are written out by hand here, so a change to them in ServerOptions or
// ParseServerOptions needs the same change in this text.
std::string ServerUsage() {
    return "usage: astronaut-server --database FILE|postgresql://... [options]\n"
           "\n"
           "  --listen HOST:PORT          address to listen on (default 127.0.0.1:8080; port 0 picks a\n"
           "                              free one, printed as \"listening on HOST:PORT\")\n"
           "  --database FILE|URL         a SQLite file, or a PostgreSQL URL (postgresql://...)\n"
           "  --tls-cert FILE --tls-key FILE\n"
           "                              serve HTTPS with these PEM files (plain HTTP without them:\n"
           "                              for loopback, or behind a TLS-terminating proxy)\n"
           "  --catalogue DIR             the game data folder (default: server/catalogue of the source)\n"
           "  --threads N                 worker threads (default: the number of cores)\n"
           "  --token-secret-file FILE    the secret that signs tokens and keys the provider-id hashes\n"
           "                              (at least 32 bytes); default: FILE.secret beside a SQLite\n"
           "                              database, generated at first start; required with PostgreSQL\n"
           "  --access-token-seconds N    lifetime of an access token (default 900)\n"
           "  --refresh-token-seconds N   lifetime of a refresh token (default 30 days)\n"
           "  --logins-per-minute N       logins and token refreshes per client address (default 10)\n"
           "  --calls-per-minute N        calls per player (default 120)\n"
           "  --durability process|power  SQLite: an answer is sent once its write survives a crash\n"
           "                              of the server (process, default) or a power cut too\n"
           "                              (power: a sync of the disk per commit, fewer writes/s)\n"
           "  --result-time-scale N       bound run results as if N seconds passed per real second\n"
           "                              (default 1; for headless autopilot sessions that play\n"
           "                              faster than real time, never for real players)\n"
           "  --test-store-key KEY        the key that signs the test store's receipts (purchases\n"
           "                              without money); \"\" refuses every receipt; default: the\n"
           "                              development key the desktop game uses\n"
           "  --latest-app-version V      the game's newest version (such as 1.2.0), which its\n"
           "                              update check offers; default: none\n"
           "  --help                      this text\n"
           "\n"
           "SIGINT or SIGTERM stops the server after the requests in flight are answered.\n";
}

Expected<ServerOptions, std::string> ParseServerOptions(const std::vector<std::string>& arguments) {
    ServerOptions options;
    // hardware_concurrency may return 0 when the number of cores is unknown; the max keeps one
    // worker even then.
    options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    options.catalogueFolder = DefaultCatalogueFolder();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Takes no value, so it is handled before the check for one. The walk goes on, so a
        // malformed argument elsewhere still gives its error instead of the help.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument: " + name;
        }
        // Steps past the value, which is taken as it stands even if it begins with dashes:
        // "--database --help" names a file "--help". A repeated option overwrites the earlier one.
        const std::string& value = arguments[++i];
        if (name == "--listen") {
            if (!SplitListen(value, options.host, options.port)) {
                return "--listen wants HOST:PORT, not " + value;
            }
        } else if (name == "--database") {
            if (value.empty()) {
                return std::string("--database must not be empty");
            }
            options.database = value;
        } else if (name == "--tls-cert") {
            options.tlsCertificateFile = value;
        } else if (name == "--tls-key") {
            options.tlsKeyFile = value;
        } else if (name == "--catalogue") {
            options.catalogueFolder = value;
        } else if (name == "--threads") {
            if (!ReadNumber(value, options.threads, 1, 256)) {
                return "--threads wants a number from 1 to 256, not " + value;
            }
        } else if (name == "--token-secret-file") {
            options.tokenSecretFile = value;
        } else if (name == "--access-token-seconds") {
            // The type is named because the bounds are ints, and deduction would otherwise find
            // two types for Number.
            if (!ReadNumber<std::int64_t>(value, options.accessTokenSeconds, 1, 7 * 24 * 3600)) {
                return "--access-token-seconds wants 1 to 604800, not " + value;
            }
        } else if (name == "--refresh-token-seconds") {
            if (!ReadNumber<std::int64_t>(value, options.refreshTokenSeconds, 1, 366LL * 24 * 3600)) {
                return "--refresh-token-seconds wants 1 to a year, not " + value;
            }
        } else if (name == "--logins-per-minute") {
            if (!ReadNumber(value, options.loginsPerMinute, 0.01, 1e6)) {
                return "--logins-per-minute wants a positive number, not " + value;
            }
        } else if (name == "--calls-per-minute") {
            if (!ReadNumber(value, options.callsPerMinute, 0.01, 1e6)) {
                return "--calls-per-minute wants a positive number, not " + value;
            }
        } else if (name == "--result-time-scale") {
            if (!ReadNumber(value, options.resultTimeScale, 1.0, 1e6)) {
                return "--result-time-scale wants a number from 1 to 1000000, not " + value;
            }
        } else if (name == "--test-store-key") {
            options.testStoreKey = value;
        } else if (name == "--latest-app-version") {
            if (!value.empty() && !IsPlainVersion(value)) {
                return "--latest-app-version wants a version such as 1.2.0, not " + value;
            }
            options.latestAppVersion = value;
        } else if (name == "--durability") {
            if (value != "process" && value != "power") {
                return "--durability wants process or power, not " + value;
            }
            options.powerDurable = value == "power";
        } else {
            return "unknown argument: " + name;
        }
    }
    // Comes before the checks below so that "--help" alone works without a database.
    if (options.help) {
        return options;
    }
    if (options.database.empty()) {
        return std::string("--database is required");
    }
    // The two results differ when exactly one file is given; both or neither pass.
    if (options.tlsCertificateFile.empty() != options.tlsKeyFile.empty()) {
        return std::string("--tls-cert and --tls-key go together");
    }
    if (IsPostgresUrl(options.database) && options.tokenSecretFile.empty()) {
        return std::string(
            "--token-secret-file is required with a PostgreSQL database (there is no folder "
            "beside it to keep a generated secret in, and every server sharing it needs the same one)");
    }
    return options;
}

} // namespace AstronautServer
