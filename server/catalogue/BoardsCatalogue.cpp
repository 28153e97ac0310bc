/*
 * Loads the rules of the leagues, the star hunt and the countries from three JSON files into one
 * catalogue, and refuses them all if one has a problem. Each file is parsed, then read through its
 * own Values object, which returns a fallback for a bad value and remembers the problem. Reading
 * can therefore go on without a test after each value, but the result counts only once Error() is
 * found empty at the end of the block. Days and hours in the files become seconds on the way.
 */
#include "server/catalogue/BoardsCatalogue.h"

#include "server/catalogue/CatalogueFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace AstronautServer {

namespace {

constexpr std::int64_t kDay = 24 * 3600;

/// Reads values of one file, remembering the first problem.
class Values {
public:
    explicit Values(std::string fileName) : file(std::move(fileName)) {}

    // A missing, non-integer or too small value gives `min`, so the arithmetic that follows has a
    // number in range. An entry that is not an object counts as missing too, as find returns end()
    // for it.
    std::int64_t Whole(const nlohmann::json& object, const char* name, std::int64_t min) {
        const auto found = object.find(name);
        if (found == object.end() || !found->is_number_integer() || found->get<std::int64_t>() < min) {
            Fail(name, "a whole number of at least " + std::to_string(min));
            return min;
        }
        return found->get<std::int64_t>();
    }
    // `required` excuses only an absent name: a value that is present but empty or of another type
    // is an error either way.
    std::string Text(const nlohmann::json& object, const char* name, bool required = true) {
        const auto found = object.find(name);
        if (found == object.end() && !required) {
            return "";
        }
        if (found == object.end() || !found->is_string() || found->get<std::string>().empty()) {
            Fail(name, "a text");
            return "";
        }
        return found->get<std::string>();
    }
    // A missing text arrives as "" and parses to -1; the second Fail then changes nothing. Times
    // before 1970 are negative as well, so they are refused like unreadable ones.
    std::int64_t Time(const nlohmann::json& object, const char* name) {
        const std::int64_t time = ParseUtcTime(Text(object, name));
        if (time < 0) {
            Fail(name, "a time like 2025-06-02T00:00:00Z");
        }
        return time;
    }
    const nlohmann::json& List(const nlohmann::json& object, const char* name) {
        // Static because a reference is returned, and the caller loops over it after this call has
        // ended.
        static const nlohmann::json empty = nlohmann::json::array();
        const auto found = object.find(name);
        if (found == object.end() || !found->is_array() || found->empty()) {
            Fail(name, "a list that is not empty");
            return empty;
        }
        return *found;
    }
    void Fail(const std::string& name, const std::string& expected) {
        // Keeps the first problem, so later ones that only follow from a fallback value do not
        // hide it.
        if (error.empty()) {
            error = file + ": \"" + name + "\" must be " + expected;
        }
    }
    const std::string& Error() const { return error; }

private:
    std::string file;
    std::string error;
};

bool IsColour(const std::string& text) {
    // A # and six hex digits; the short form #FFF is refused.
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::int64_t ParseUtcTime(const std::string& text) {
    std::tm utc{};
    char zone = 0;
    int consumed = 0;
    // %n stores how many characters were used and is not counted as a field, so a full match is 7.
    // Comparing it with the length refuses text after the Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &zone, &consumed) != 7 ||
        zone != 'Z' || static_cast<std::size_t>(consumed) != text.size()) {
        return -1;
    }
    // tm counts years from 1900 and months from 0: 2025-06-02T00:00:00Z becomes year 125 and month
    // 5. timegm ignores the local time zone and gives 1748822400.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&utc));
}

Expected<BoardsCatalogue, std::string> LoadBoardsCatalogue(const std::string& folder) {
    BoardsCatalogue catalogue;
    {
        const std::string path = folder + "/leagues.jsonc";
        Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
        if (!json) {
            return json.error();
        }
        Values read(path);
        LeagueRules& l = catalogue.leagues;
        l.firstWeekStart = read.Time(*json, "firstWeekStart");
        l.weekSeconds = read.Whole(*json, "weekDays", 1) * kDay;
        l.resultSeconds = read.Whole(*json, "resultHours", 0) * 3600;
        l.divisionSize = read.Whole(*json, "divisionSize", 4);
        l.promoteTop = read.Whole(*json, "promoteTop", 0);
        // Compared in seconds: with weekDays 7, resultHours 167 passes and 168, a whole week, is
        // refused.
        if (l.resultSeconds >= l.weekSeconds) {
            read.Fail("resultHours", "shorter than the week");
        }
        // Leaves at least one place in a full division that does not promote.
        if (l.promoteTop >= l.divisionSize) {
            read.Fail("promoteTop", "smaller than divisionSize");
        }
        for (const nlohmann::json& entry : read.List(*json, "leagues")) {
            LeagueDefinition& league = l.leagues.emplace_back();
            league.id = read.Whole(entry, "id", 1);
            league.name = read.Text(entry, "name");
            // Not read with List, because a league's prize list may be empty.
            const auto prizes = entry.find("prizes");
            if (prizes == entry.end() || !prizes->is_array()) {
                read.Fail("prizes", "a list of gems");
                continue;
            }
            for (const nlohmann::json& gems : *prizes) {
                if (!gems.is_number_integer() || gems.get<std::int64_t>() < 0) {
                    read.Fail("prizes", "a list of whole numbers of 0 or more");
                    break;
                }
                league.prizes.push_back(gems.get<std::int64_t>());
            }
            if (l.leagues.size() > 1 && l.leagues[l.leagues.size() - 2].id == league.id) {
                read.Fail("leagues", "a list of distinct ids");
            }
        }
        if (!read.Error().empty()) {
            return read.Error();
        }
    }
    {
        const std::string path = folder + "/starhunt.jsonc";
        Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
        if (!json) {
            return json.error();
        }
        Values read(path);
        StarHuntRules& h = catalogue.starHunt;
        h.firstStart = read.Time(*json, "firstStart");
        h.runSeconds = read.Whole(*json, "runDays", 1) * kDay;
        h.breakSeconds = read.Whole(*json, "breakDays", 1) * kDay;
        // The bands must cover the ranks from 1 without gap or overlap. With bands 1-1, 2-3 and
        // 4-10 this goes 1, 2, 4, 11; a band from 5 straight after 2-3 is refused.
        std::int64_t nextRank = 1;
        for (const nlohmann::json& entry : read.List(*json, "prizes")) {
            PrizeBand band;
            band.fromRank = read.Whole(entry, "fromRank", 1);
            // The band's own fromRank is the minimum, so a band holds at least one rank.
            band.toRank = read.Whole(entry, "toRank", band.fromRank);
            band.gems = read.Whole(entry, "gems", 0);
            if (band.fromRank != nextRank) {
                read.Fail("fromRank", "the rank after the previous band's toRank");
            }
            nextRank = band.toRank + 1;
            h.prizes.push_back(band);
        }
        if (!read.Error().empty()) {
            return read.Error();
        }
    }
    {
        const std::string path = folder + "/countries.jsonc";
        Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
        if (!json) {
            return json.error();
        }
        Values read(path);
        CountryRules& c = catalogue.countries;
        c.defaultCountryId = read.Whole(*json, "defaultCountryId", 1);
        c.changeIntervalSeconds = read.Whole(*json, "changeIntervalDays", 0) * kDay;
        bool defaultFound = false;
        for (const nlohmann::json& entry : read.List(*json, "countries")) {
            // The reference stays valid through the loop body, as the vector grows again only at
            // the next entry.
            CountryDefinition& country = c.countries.emplace_back();
            country.id = read.Whole(entry, "id", 1);
            country.name = read.Text(entry, "name");
            country.isoCode = read.Text(entry, "isoCode");
            // The size is tested first, so the two characters exist when they are read.
            if (country.isoCode.size() != 2 || country.isoCode[0] < 'A' || country.isoCode[0] > 'Z' ||
                country.isoCode[1] < 'A' || country.isoCode[1] > 'Z') {
                read.Fail("isoCode", "two capital letters");
            }
            const std::string stripes = read.Text(entry, "stripes");
            if (stripes != "horizontal" && stripes != "vertical") {
                read.Fail("stripes", "\"horizontal\" or \"vertical\"");
            }
            country.verticalStripes = stripes == "vertical";
            for (const nlohmann::json& colour : read.List(entry, "colors")) {
                if (!colour.is_string() || !IsColour(colour.get<std::string>())) {
                    read.Fail("colors", "colours like #1A2B3C");
                    break;
                }
                country.colors.push_back(colour.get<std::string>());
            }
            // May be left out, and is then "", which skips the colour check.
            country.disc = read.Text(entry, "disc", false);
            if (!country.disc.empty() && !IsColour(country.disc)) {
                read.Fail("disc", "a colour like #1A2B3C");
            }
            // The new country is already the last element; the bound i + 1 < size compares it with
            // the earlier ones and not with itself.
            for (std::size_t i = 0; i + 1 < c.countries.size(); ++i) {
                if (c.countries[i].id == country.id || c.countries[i].isoCode == country.isoCode) {
                    read.Fail("countries", "a list of distinct ids and ISO codes");
                }
            }
            defaultFound = defaultFound || country.id == c.defaultCountryId;
        }
        // Can be judged only after the whole list, since any entry may be the default.
        if (!defaultFound) {
            read.Fail("defaultCountryId", "the id of a listed country");
        }
        if (!read.Error().empty()) {
            return read.Error();
        }
    }
    return catalogue;
}

} // namespace AstronautServer
