// astronaut-seed: fills a SQLite database with many players of random best distances and stars,
// for measuring the boards at a realistic size. The database is opened (and migrated) by the
// store itself, so the server opens the result like any other.
//
//   astronaut-seed --database FILE [--players N] [--seed S]

#include "server/store/sqlite/SqliteStore.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using AstronautServer::SqliteStore;

// Players written per transaction: big enough that the commits' syncs do not matter, small
// enough that a batch's rows stay a few megabytes.
constexpr std::int64_t kBatch = 50000;

bool ParseCount(std::string_view text, std::int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

int Usage() {
    std::fprintf(stderr, "usage: astronaut-seed --database FILE [--players N (1000000)] [--seed S (1)]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string database;
    std::int64_t players = 1000000;
    std::int64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string_view value = argv[++i];
        if (option == "--database") {
            database = value;
        } else if (option == "--players" ? !ParseCount(value, players)
                   : option == "--seed"  ? !ParseCount(value, seed)
                                         : true) {
            return Usage();
        }
    }
    if (database.empty()) {
        return Usage();
    }
    auto store = SqliteStore::Open(database);
    if (!store) {
        std::fprintf(stderr, "astronaut-seed: %s\n", store.error().c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Distances spread like a game's: most runs short, a long tail of good ones. Ties happen
    // (whole decimetres), as they do on a real board.
    std::mt19937_64 random(static_cast<std::uint64_t>(seed));
    std::lognormal_distribution<double> meters(6.0, 1.2);
    std::uniform_int_distribution<std::int64_t> runStars(0, 400);
    std::uniform_int_distribution<std::int64_t> balance(0, 20000);
    std::uniform_int_distribution<std::int64_t> age(0, 365 * 24 * 3600);
    std::vector<SqliteStore::SeedPlayer> batch;
    batch.reserve(static_cast<std::size_t>(kBatch));
    for (std::int64_t written = 0; written < players;) {
        batch.clear();
        for (; written < players && static_cast<std::int64_t>(batch.size()) < kBatch; ++written) {
            SqliteStore::SeedPlayer& p = batch.emplace_back();
            // A '-' never appears in a real provider hash (hex digits), so no login can meet these.
            p.providerHash = "seed-" + std::to_string(seed) + "-" + std::to_string(written);
            p.username = "Seed" + std::to_string(seed) + "x" + std::to_string(written);
            p.metersHighScore = static_cast<double>(static_cast<std::int64_t>(meters(random) * 10)) / 10;
            p.starsHighScore = runStars(random);
            p.stars = balance(random);
            p.createdAt = now - age(random);
        }
        if (auto inserted = store.value()->InsertSeedPlayers(batch); !inserted) {
            std::fprintf(stderr, "astronaut-seed: writing players failed: %s\n",
                         std::string(AstronautServer::StoreErrorName(inserted.error())).c_str());
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("astronaut-seed: %lld players written to %s in %.1f s\n", static_cast<long long>(players),
                database.c_str(), seconds);
    return 0;
}
