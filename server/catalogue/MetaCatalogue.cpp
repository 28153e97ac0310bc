/*
 * Builds the MetaCatalogue from five JSON files and the pictures they lead to. Each loader parses
 * its file, reads the entries through a Reader, checks them and appends them to the shared
 * catalogue, returning "" for success or the message to report. LoadMetaCatalogue runs the loaders
 * first and the pictures second, because the picture names come from the loaded achievements and
 * wallpapers. The lookups by id at the end work on the finished lists.
 */
#include "server/catalogue/MetaCatalogue.h"

#include "server/catalogue/CatalogueFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace AstronautServer {

namespace {

// Prices, rewards and targets beyond this are a typing error.
constexpr std::int64_t kMaxValue = 1'000'000'000;

/// Reads the values of one object; the first failure is kept and named.
class Reader {
public:
    // Only a reference is kept; the loaders hold the parsed JSON in a local that outlives their
    // Readers. `where` starts the error message, such as the path followed by "skin 3".
    Reader(const nlohmann::json& object, std::string where) : json(object), place(std::move(where)) {}

    // Both limits are inclusive. A failure returns 0 as a mere filler, so a loader may read all
    // fields of an entry first but must check Error() before it keeps the entry. If the entry is
    // not an object at all, find returns end() and the first field read reports the failure.
    std::int64_t Whole(const char* name, std::int64_t min = 0, std::int64_t max = kMaxValue) {
        const auto found = json.find(name);
        if (found == json.end() || !found->is_number_integer() || found->get<std::int64_t>() < min ||
            found->get<std::int64_t>() > max) {
            Fail(name, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
            return 0;
        }
        return found->get<std::int64_t>();
    }
    std::string Text(const char* name, bool mayBeEmpty = false) {
        const auto found = json.find(name);
        if (found == json.end() || !found->is_string() ||
            (!mayBeEmpty && found->get<std::string>().empty())) {
            Fail(name, mayBeEmpty ? "a string" : "a non-empty string");
            return "";
        }
        return found->get<std::string>();
    }
    bool Flag(const char* name) {
        const auto found = json.find(name);
        if (found == json.end() || !found->is_boolean()) {
            Fail(name, "true or false");
            return false;
        }
        return found->get<bool>();
    }
    const nlohmann::json& List(const char* name) {
        // Static, because the function returns a reference: after a failure the caller can still
        // loop over this list, zero times, without a dangling reference.
        static const nlohmann::json empty = nlohmann::json::array();
        const auto found = json.find(name);
        if (found == json.end() || !found->is_array() || found->empty()) {
            Fail(name, "a non-empty list");
            return empty;
        }
        return *found;
    }
    // Public so that the loaders can report rules that span fields or list elements, such as
    // maxSlots against startingSlots. Only the first call has an effect; later ones leave the
    // message as it is.
    void Fail(const std::string& name, const std::string& expected) {
        if (error.empty()) {
            error = place + ": \"" + name + "\" must be " + expected;
        }
    }
    const std::string& Error() const { return error; }

private:
    const nlohmann::json& json;
    std::string place;
    std::string error;
};

// A linear search that returns null for an unknown id. The pointer leads into the vector itself,
// so it holds only as long as the list is neither changed nor destroyed.
template <class T> const T* FindById(const std::vector<T>& list, std::int64_t id) {
    for (const T& entry : list) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

/// Checks that ids are unique and positive.
template <class T> std::string CheckIds(const std::vector<T>& list, const std::string& file) {
    std::set<std::int64_t> seen;
    for (const T& entry : list) {
        // insert reports false in `second` when the id was already in the set, which is how a
        // repeat is found.
        if (entry.id <= 0 || !seen.insert(entry.id).second) {
            return file + ": id " + std::to_string(entry.id) + " is not positive or used twice";
        }
    }
    return "";
}

// The achievements in the game's order: a list shorter or longer than the game's would shift
// every achievement after the gap.
constexpr std::size_t kAchievementCount = 17;
// The error text for a wrong number of days spells out 7, so it has to change together with this
// constant. The same goes for the 17 above.
constexpr std::size_t kStreakDays = 7;

std::string LoadAchievements(const std::string& folder, MetaCatalogue& out) {
    const std::string path = folder + "/achievements.jsonc";
    Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
    if (!json) {
        return json.error();
    }
    Reader top(*json, path);
    const nlohmann::json& list = top.List("achievements");
    if (!top.Error().empty()) {
        return top.Error();
    }
    if (list.size() != kAchievementCount) {
        return path + ": \"achievements\" must list the game's 17 achievements in its order";
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Reader r(list[i], path + " achievement " + std::to_string(i + 1));
        AchievementDefinition a;
        // The id comes from the position, not from the file: the first entry gets 1, the last 17.
        // That makes ids unique without CheckIds, and it means that reordering the file changes
        // them.
        a.id = static_cast<std::int64_t>(i) + 1;
        a.code = r.Whole("code");
        a.title = r.Text("title");
        a.description = r.Text("description");
        // At least 1, as every level's target is a multiple of it: with 50, levels 1, 2 and 3 need
        // 50, 100 and 150. With 0 all levels would have the target 0.
        a.firstTarget = r.Whole("firstTarget", 1);
        // The number of rewards is also the number of levels. Adding a fourth reward creates level
        // 4, and LoadMetaCatalogue then demands an icon for it. A reward of 0 is accepted, an
        // empty list is not.
        for (const nlohmann::json& reward : r.List("rewards")) {
            if (!reward.is_number_integer() || reward.get<std::int64_t>() < 0 ||
                reward.get<std::int64_t>() > kMaxValue) {
                r.Fail("rewards", "a list of whole numbers of 0 or more");
                break;
            }
            a.rewards.push_back(reward.get<std::int64_t>());
        }
        a.isHidden = r.Flag("isHidden");
        // The two store strings may be empty but must be present.
        a.googlePlayString = r.Text("googlePlayString", true);
        a.gameCenterString = r.Text("gameCenterString", true);
        a.bound = r.Text("bound");
        if (r.Error().empty() && a.bound != "count" && a.bound != "meters" && a.bound != "skins") {
            r.Fail("bound", "\"count\", \"meters\" or \"skins\"");
        }
        if (!r.Error().empty()) {
            return r.Error();
        }
        out.achievements.push_back(std::move(a));
    }
    return "";
}

std::string LoadDailyRewards(const std::string& folder, MetaCatalogue& out) {
    const std::string path = folder + "/dailyrewards.jsonc";
    Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
    if (!json) {
        return json.error();
    }
    Reader top(*json, path);
    // From one second up to 604,800, which is seven days.
    out.dailyRewards.minSecondsBetweenDays = top.Whole("minSecondsBetweenDays", 1, 7 * 24 * 3600);
    const nlohmann::json& days = top.List("days");
    if (!top.Error().empty()) {
        return top.Error();
    }
    if (days.size() != kStreakDays) {
        return path + ": \"days\" must hold the streak's 7 days";
    }
    for (std::size_t i = 0; i < days.size(); ++i) {
        Reader r(days[i], path + " day " + std::to_string(i + 1));
        DailyRewardDay day;
        // A day must pay at least one gem, while its stars may be 0.
        day.gems = r.Whole("gems", 1);
        day.stars = r.Whole("stars");
        if (!r.Error().empty()) {
            return r.Error();
        }
        out.dailyRewards.days.push_back(day);
    }
    return "";
}

std::string LoadSkins(const std::string& folder, MetaCatalogue& out) {
    const std::string path = folder + "/skins.jsonc";
    Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
    if (!json) {
        return json.error();
    }
    Reader top(*json, path);
    const nlohmann::json& list = top.List("skins");
    if (!top.Error().empty()) {
        return top.Error();
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Reader r(list[i], path + " skin " + std::to_string(i + 1));
        SkinDefinition s;
        s.id = r.Whole("id", 1);
        s.name = r.Text("name");
        s.description = r.Text("description");
        s.price = r.Whole("price");
        s.isPromo = r.Flag("isPromo");
        s.isHidden = r.Flag("isHidden");
        s.ownedFromStart = r.Flag("ownedFromStart");
        // The game takes the price off its own balance after every unlock, an advertisement's
        // too, so a skin that costs no gems must say so.
        if (r.Error().empty() && s.isPromo && s.price != 0) {
            r.Fail("price", "0 for a promotional skin");
        }
        if (!r.Error().empty()) {
            return r.Error();
        }
        out.skins.push_back(std::move(s));
    }
    // front() is valid here: List refused an empty list, and each entry was either appended or
    // ended the load.
    if (out.skins.front().ownedFromStart == false || out.skins.front().isHidden) {
        return path + ": the first skin is the one a new player wears: owned from the start, not hidden";
    }
    // Whole has already refused ids below 1, so what this can still find is an id used twice.
    return CheckIds(out.skins, path);
}

std::string LoadItems(const std::string& folder, MetaCatalogue& out) {
    const std::string path = folder + "/items.jsonc";
    Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
    if (!json) {
        return json.error();
    }
    Reader top(*json, path);
    // Stated once for the whole file and copied into each item, so that PriceAt needs nothing but
    // the item. With a step of 50, a player who has 3 slots pays 50 * (3 - 1) = 100 for the next
    // one.
    const std::int64_t priceStep = top.Whole("priceStep", 1);
    const nlohmann::json& list = top.List("items");
    if (!top.Error().empty()) {
        return top.Error();
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Reader r(list[i], path + " item " + std::to_string(i + 1));
        ItemDefinition item;
        item.id = r.Whole("id", 1);
        item.name = r.Text("name");
        item.startingSlots = r.Whole("startingSlots", 1, 100);
        item.maxSlots = r.Whole("maxSlots", 1, 100);
        item.duration = r.Whole("duration");
        item.priceStep = priceStep;
        // Equal values are allowed and describe an item whose slots cannot grow.
        if (r.Error().empty() && item.maxSlots < item.startingSlots) {
            r.Fail("maxSlots", "at least startingSlots");
        }
        if (!r.Error().empty()) {
            return r.Error();
        }
        out.items.push_back(std::move(item));
    }
    return CheckIds(out.items, path);
}

std::string LoadAlbum(const std::string& folder, MetaCatalogue& out) {
    const std::string path = folder + "/album.jsonc";
    Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
    if (!json) {
        return json.error();
    }
    Reader top(*json, path);
    const nlohmann::json& list = top.List("wallpapers");
    if (!top.Error().empty()) {
        return top.Error();
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Reader r(list[i], path + " wallpaper " + std::to_string(i + 1));
        WallpaperDefinition w;
        w.id = r.Whole("id", 1);
        w.image = r.Text("image");
        w.thumbnail = r.Text("thumbnail");
        w.price = r.Whole("price");
        w.isHidden = r.Flag("isHidden");
        for (auto [key, field] :
             {std::pair{"imageSha256", &w.imageSha256}, {"thumbnailSha256", &w.thumbnailSha256}}) {
            // The hashes are optional. An absent key leaves the field empty, while a key that is
            // present must hold a non-empty string, so an empty field always means that the
            // catalogue stated none.
            if (list[i].contains(key)) {
                *field = r.Text(key);
            }
        }
        if (!r.Error().empty()) {
            return r.Error();
        }
        out.wallpapers.push_back(std::move(w));
    }
    return CheckIds(out.wallpapers, path);
}

/// A picture name is one plain file name of folder/pictures/.
std::string LoadPicture(const std::string& folder, const std::string& name, MetaCatalogue& out) {
    // Several entries may share a picture; it is read from disk once and a repeat counts as
    // success.
    if (out.pictures.count(name)) {
        return "";
    }
    std::string contentType;
    // The comparison is case-sensitive, so "a.PNG" gets no content type and is refused below.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0) {
        contentType = "image/svg+xml";
    } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        contentType = "image/png";
    }
    // Checked before the name becomes part of a path. An empty name has no content type and stops
    // at the first test, so name[0] is only reached when there is a character to look at.
    if (contentType.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name[0] == '.') {
        return "picture \"" + name + "\": a plain .svg or .png file name";
    }
    std::string bytes;
    std::string error;
    // The size limit of ReadCatalogueBytes applies to each picture separately.
    if (!ReadCatalogueBytes(folder + "/pictures/" + name, bytes, error)) {
        return error;
    }
    out.pictures.emplace(name, ServedPicture{contentType, std::move(bytes)});
    return "";
}

} // namespace

std::string AchievementDefinition::IconName(std::int64_t level) const {
    // Id 3 at level 2 gives "achievement-3-2.svg". LoadMetaCatalogue looks for the files under
    // these names, so the pictures folder has to follow any change of the pattern.
    return "achievement-" + std::to_string(id) + "-" + std::to_string(level) + ".svg";
}

const AchievementDefinition* MetaCatalogue::FindAchievement(std::int64_t id) const {
    return FindById(achievements, id);
}
const SkinDefinition* MetaCatalogue::FindSkin(std::int64_t id) const {
    return FindById(skins, id);
}
const ItemDefinition* MetaCatalogue::FindItem(std::int64_t id) const {
    return FindById(items, id);
}
const WallpaperDefinition* MetaCatalogue::FindWallpaper(std::int64_t id) const {
    return FindById(wallpapers, id);
}

Expected<MetaCatalogue, std::string> LoadMetaCatalogue(const std::string& folder) {
    MetaCatalogue catalogue;
    // The loaders append to the lists, so they must start from an empty catalogue and run once
    // each. An error drops whatever was filled so far.
    for (auto load : {LoadAchievements, LoadDailyRewards, LoadSkins, LoadItems, LoadAlbum}) {
        if (std::string error = load(folder, catalogue); !error.empty()) {
            return error;
        }
    }
    for (const AchievementDefinition& a : catalogue.achievements) {
        // Levels count from 1 to MaxLevels() inclusive, so an achievement with 5 rewards needs 5
        // icon files, and a single absent one fails the whole load.
        for (std::int64_t level = 1; level <= a.MaxLevels(); ++level) {
            if (std::string error = LoadPicture(folder, a.IconName(level), catalogue); !error.empty()) {
                return error;
            }
        }
    }
    for (const WallpaperDefinition& w : catalogue.wallpapers) {
        for (const std::string& name : {w.image, w.thumbnail}) {
            if (std::string error = LoadPicture(folder, name, catalogue); !error.empty()) {
                return error;
            }
        }
    }
    return catalogue;
}

} // namespace AstronautServer
