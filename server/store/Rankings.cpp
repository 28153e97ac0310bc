/*
 * Keeps each player once in a hash map and ranks them through trees that hold only a score and an
 * id, so a board row is built by looking the id up again. Changes take the lock alone, raise the
 * version and keep trees and entries in step: a player's old keys leave the trees before its
 * fields change, and new ones go in after. Queries share the lock and first find the player,
 * because its entry decides which country or division tree is read. Finished answers sit apart
 * under their own mutex, tagged with the version they were made from.
 */
#include "server/store/Rankings.h"

#include "server/store/Store.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <map>
#include <mutex>

namespace AstronautServer {

namespace {

struct Key {
    double score = 0;
    std::int64_t id = 0;
};

// The id does more than order ties: the tree holds unique keys, so two players with equal scores
// would otherwise collapse into one.
struct HigherFirst {
    bool operator()(const Key& a, const Key& b) const {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        return a.id < b.id;
    }
};

using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, HigherFirst, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

struct Entry {
    BoardPlayer player;
    /// The league it plays in now (never 0) and its division there (from 1).
    std::int64_t leagueId = 0;
    std::int64_t division = 0;
};

double Score(Board board, const BoardPlayer& p) {
    switch (board) {
    case Board::Global:
    case Board::Country:
        return p.metersHighScore;
    case Board::League:
        return static_cast<double>(p.leagueStars);
    case Board::StarHunt:
        return static_cast<double>(p.huntStars);
    }
    return 0;
}

} // namespace

struct Rankings::Impl {
    LeagueLayout layout;
    HuntWindow hunt;
    bool loaded = false;
    std::unordered_map<std::int64_t, Entry> players;
    Tree global;
    Tree hunters;
    // Keyed by CountryOf, so players whose country is 0 share the tree of the default country.
    std::unordered_map<std::int64_t, Tree> countries;
    /// Per league, its divisions in order.
    std::map<std::int64_t, std::vector<Tree>> divisions;

    std::int64_t CountryOf(const BoardPlayer& p) const {
        return p.countryId == 0 ? layout.defaultCountryId : p.countryId;
    }
    // A league id that is not in the layout falls back to the first league; an empty layout gives
    // 0.
    std::int64_t LeagueOf(const BoardPlayer& p) const {
        const auto& ids = layout.leagueIds;
        if (std::find(ids.begin(), ids.end(), p.leagueId) != ids.end()) {
            return p.leagueId;
        }
        return ids.empty() ? 0 : ids.front();
    }

    // Null means there is no such tree: a country nobody was inserted under, or a division outside
    // 1 to the number of divisions in the league.
    const Tree* TreeOf(Board board, const Entry& e) const {
        switch (board) {
        case Board::Global:
            return &global;
        case Board::StarHunt:
            return &hunters;
        case Board::Country: {
            auto found = countries.find(CountryOf(e.player));
            return found == countries.end() ? nullptr : &found->second;
        }
        case Board::League: {
            auto found = divisions.find(e.leagueId);
            if (found == divisions.end() || e.division < 1 ||
                e.division > static_cast<std::int64_t>(found->second.size())) {
                return nullptr;
            }
            return &found->second[static_cast<std::size_t>(e.division - 1)];
        }
        }
        return nullptr;
    }
    Tree* TreeOf(Board board, const Entry& e) {
        // The cast is valid because this overload runs on a non-const Impl.
        return const_cast<Tree*>(static_cast<const Impl*>(this)->TreeOf(board, e));
    }

    void Insert(Entry& e) {
        global.insert(Key{Score(Board::Global, e.player), e.player.id});
        hunters.insert(Key{Score(Board::StarHunt, e.player), e.player.id});
        countries[CountryOf(e.player)].insert(Key{Score(Board::Country, e.player), e.player.id});
        if (Tree* division = TreeOf(Board::League, e)) {
            division->insert(Key{Score(Board::League, e.player), e.player.id});
        }
    }
    // Rebuilds the keys from the entry's present fields, so it must run before score, country,
    // league or division change. After raising a score from 120 to 150 it would look for 150 and
    // leave the 120 key behind.
    void Erase(const Entry& e) {
        for (Board board : {Board::Global, Board::Country, Board::League, Board::StarHunt}) {
            if (Tree* tree = TreeOf(board, e)) {
                tree->erase(Key{Score(board, e.player), e.player.id});
            }
        }
    }

    /// Puts the player into the last division of its league, opening a new one when that is full.
    void JoinLeague(Entry& e) {
        e.leagueId = LeagueOf(e.player);
        std::vector<Tree>& list = divisions[e.leagueId];
        // With divisionSize 100 the 101st player of a league opens division 2; a size of 0 counts
        // as 1. The entry keeps the division's number and not a Tree pointer, since growing the
        // vector can move the trees.
        if (list.empty() || list.back().size() >= std::max<std::size_t>(1, layout.divisionSize)) {
            list.emplace_back();
        }
        e.division = static_cast<std::int64_t>(list.size());
    }

    /// Divisions filled again in id order (so a restart puts everyone where they were).
    void Rebuild() {
        global.clear();
        hunters.clear();
        countries.clear();
        divisions.clear();
        // The hash map has no useful order, so pointers to its entries are sorted instead. They
        // stay valid because nothing is added to the map here.
        std::vector<Entry*> order;
        order.reserve(players.size());
        for (auto& [id, e] : players) {
            order.push_back(&e);
        }
        std::sort(order.begin(), order.end(),
                  [](const Entry* a, const Entry* b) { return a->player.id < b->player.id; });
        for (Entry* e : order) {
            JoinLeague(*e);
            Insert(*e);
        }
    }

    BoardRow RowOf(Board board, const Entry& e, const Tree& tree) const {
        BoardRow row;
        row.player = e.player;
        // order_of_key counts the keys ranked before this one. With 300 (id 5), 200 (id 2) and 200
        // (id 7), id 7 has two before it and gets rank 3.
        row.rank = static_cast<std::int64_t>(tree.order_of_key(Key{Score(board, e.player), e.player.id})) + 1;
        row.leagueId = e.leagueId;
        row.division = e.division;
        return row;
    }
};

Rankings::Rankings() : impl(std::make_unique<Impl>()) {}
Rankings::~Rankings() = default;

void Rankings::Load(LeagueLayout layout, std::vector<BoardPlayer> players, HuntWindow hunt) {
    std::unique_lock lock(mutex);
    // Raised with the lock held, so a reader that already sees the new number waits for the
    // finished change when it asks for rows.
    ++version;
    impl->layout = std::move(layout);
    impl->hunt = std::move(hunt);
    impl->players.clear();
    impl->players.reserve(players.size());
    for (BoardPlayer& p : players) {
        const std::int64_t id = p.id;
        // An id given twice keeps the later player. League and division stay unset until Rebuild
        // assigns them.
        impl->players[id].player = std::move(p);
    }
    impl->Rebuild();
    impl->loaded = true;
}

bool Rankings::Loaded() const {
    std::shared_lock lock(mutex);
    return impl->loaded;
}

void Rankings::PlayerChanged(const Player& after, const BalanceChange* change) {
    std::unique_lock lock(mutex);
    ++version;
    if (!impl->loaded) {
        return;
    }
    auto found = impl->players.find(after.id);
    const bool known = found != impl->players.end();
    Entry& e = known ? found->second : impl->players[after.id];
    if (known) {
        impl->Erase(e);
    }
    e.player.id = after.id;
    e.player.username = after.username;
    e.player.skinId = after.skinId;
    e.player.countryId = after.countryId;
    e.player.metersHighScore = after.metersHighScore;
    e.player.starsHighScore = after.starsHighScore;
    e.player.leagueStars = after.leagueStars;
    // Only credits count, so spending stars never lowers the hunt score. The end is exclusive: in
    // a window from 100 to 200, a change at 100 counts and one at 200 does not.
    if (change && change->starsDelta > 0 && change->now >= impl->hunt.from && change->now < impl->hunt.to) {
        e.player.huntStars += change->starsDelta;
    }
    // Only a new player takes its league from the stored state; a known one stays in its division
    // until the boards are rebuilt.
    if (!known) {
        e.player.leagueId = after.leagueId;
        impl->JoinLeague(e);
    }
    impl->Insert(e);
}

void Rankings::ReplaceHunt(HuntWindow hunt, const std::vector<std::pair<std::int64_t, std::int64_t>>& stars) {
    std::unique_lock lock(mutex);
    ++version;
    impl->hunt = std::move(hunt);
    impl->hunters.clear();
    // Everyone starts from 0, so a player absent from `stars` keeps nothing from the previous
    // hunt; ids not on the boards are skipped below.
    for (auto& [id, e] : impl->players) {
        e.player.huntStars = 0;
    }
    for (const auto& [id, count] : stars) {
        auto found = impl->players.find(id);
        if (found != impl->players.end()) {
            found->second.player.huntStars = count;
        }
    }
    for (const auto& [id, e] : impl->players) {
        // Must equal what Score gives for StarHunt, or a later Erase would not find this key.
        impl->hunters.insert(Key{static_cast<double>(e.player.huntStars), id});
    }
}

HuntWindow Rankings::Hunt() const {
    std::shared_lock lock(mutex);
    return impl->hunt;
}

std::vector<BoardRow> Rankings::Top(Board board, std::int64_t playerId, std::size_t limit) const {
    std::shared_lock lock(mutex);
    std::vector<BoardRow> rows;
    auto found = impl->players.find(playerId);
    if (found == impl->players.end()) {
        return rows;
    }
    const Tree* tree = impl->TreeOf(board, found->second);
    if (!tree) {
        return rows;
    }
    // Capped by the tree's size, so a huge limit does not reserve a huge block.
    rows.reserve(std::min(limit, tree->size()));
    std::int64_t rank = 0;
    for (auto it = tree->begin(); it != tree->end() && rows.size() < limit; ++it) {
        // at() relies on every key in a tree having an entry: players leave the map only in Load,
        // which then rebuilds the trees.
        const Entry& e = impl->players.at(it->id);
        BoardRow row;
        row.player = e.player;
        row.rank = ++rank;
        row.leagueId = e.leagueId;
        row.division = e.division;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<BoardRow> Rankings::Standing(Board board, std::int64_t playerId) const {
    std::shared_lock lock(mutex);
    auto found = impl->players.find(playerId);
    if (found == impl->players.end()) {
        return std::nullopt;
    }
    const Tree* tree = impl->TreeOf(board, found->second);
    if (!tree) {
        return std::nullopt;
    }
    return impl->RowOf(board, found->second, *tree);
}

std::vector<std::vector<BoardRow>> Rankings::RankedDivisions() const {
    std::shared_lock lock(mutex);
    std::vector<std::vector<BoardRow>> all;
    // Leagues come in ascending id order, which need not be the lowest-to-highest order of the
    // layout.
    for (const auto& [leagueId, list] : impl->divisions) {
        for (const Tree& tree : list) {
            std::vector<BoardRow>& rows = all.emplace_back();
            std::int64_t rank = 0;
            for (const Key& key : tree) {
                const Entry& e = impl->players.at(key.id);
                rows.push_back(BoardRow{e.player, ++rank, e.leagueId, e.division});
            }
        }
    }
    return all;
}

void Rankings::StartLeagueWeek(const std::unordered_map<std::int64_t, std::int64_t>& newLeagues) {
    std::unique_lock lock(mutex);
    ++version;
    for (auto& [id, e] : impl->players) {
        auto moved = newLeagues.find(id);
        if (moved != newLeagues.end()) {
            e.player.leagueId = moved->second;
        } else {
            // A player without a new league stays in the one it played in. This is read before
            // Rebuild, which assigns e.leagueId anew.
            e.player.leagueId = e.leagueId;
        }
        e.player.leagueStars = 0;
    }
    impl->Rebuild();
}

std::int64_t Rankings::SettledWeek() const {
    return settledWeek.load();
}

// Touches neither the lock nor the version, so kept answers stay valid.
void Rankings::SetSettledWeek(std::int64_t week) {
    settledWeek.store(week);
}

std::uint64_t Rankings::Version() const {
    return version.load();
}

// Only an exact version match counts, so any change to the boards makes earlier answers miss.
std::shared_ptr<const std::string> Rankings::KeptAnswer(const std::string& key, std::uint64_t at) const {
    std::lock_guard lock(keptMutex);
    auto found = kept.find(key);
    return found != kept.end() && found->second.version == at ? found->second.answer : nullptr;
}

void Rankings::KeepAnswer(const std::string& key, std::uint64_t at,
                          std::shared_ptr<const std::string> answer) {
    std::lock_guard lock(keptMutex);
    // A new key gets an empty slot, whose null answer lets the first one in whatever its version.
    Kept& slot = kept[key];
    // A slower reader's answer from an older version never replaces a newer one.
    if (slot.answer && slot.version > at) {
        return;
    }
    slot = Kept{at, std::move(answer)};
}

} // namespace AstronautServer
