/*
 * Turns a catalogue folder into one Catalogue in memory. LoadCatalogue reads the result bounds
 * from results.jsonc itself, then hands the same folder to LoadMetaCatalogue and
 * LoadBoardsCatalogue and moves their parts in. The first step that fails ends the load, and its
 * message is returned instead of a half-filled catalogue. Reader lets a run of fields be read
 * without a check after each, because it holds on to the first failure until the end.
 */
#include "server/catalogue/Catalogue.h"

#include "server/catalogue/CatalogueFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace AstronautServer {

namespace {

// Bigger files are not a catalogue.

class Reader {
public:
    // Keeps a reference, so the object must outlive the Reader.
    Reader(const nlohmann::json& object, std::string fileName) : json(object), file(std::move(fileName)) {}

    // On failure `out` keeps its old value, so the caller has to look at Error() before using it.
    void Real(const char* name, double& out) {
        const auto found = json.find(name);
        if (found == json.end() || !found->is_number() || !std::isfinite(found->get<double>()) ||
            found->get<double>() < 0) {
            Fail(name, "a number of 0 or more");
            return;
        }
        out = found->get<double>();
    }
    void Whole(const char* name, std::int64_t& out) {
        const auto found = json.find(name);
        if (found == json.end() || !found->is_number_integer() || found->get<std::int64_t>() < 0) {
            Fail(name, "a whole number of 0 or more");
            return;
        }
        out = found->get<std::int64_t>();
    }
    void Positive(const char* name, double& out) {
        Real(name, out);
        // Real lets 0 through, so it is refused here. With -5 Real has already failed, and that
        // message stands.
        if (error.empty() && out <= 0) {
            Fail(name, "a number above 0");
        }
    }
    const std::string& Error() const { return error; }

private:
    void Fail(const char* name, const char* expected) {
        if (error.empty()) {
            error = file + ": \"" + name + "\" must be " + expected;
        }
    }
    const nlohmann::json& json;
    std::string file;
    std::string error;
};

} // namespace

Expected<Catalogue, std::string> LoadCatalogue(const std::string& folder) {
    const std::string path = folder + "/results.jsonc";
    Expected<nlohmann::json, std::string> json = ReadCatalogueJson(path);
    if (!json) {
        return json.error();
    }
    Catalogue catalogue;
    ResultBounds& r = catalogue.results;
    Reader read(*json, path);
    read.Positive("maxMetersPerSecond", r.maxMetersPerSecond);
    read.Real("metersGrace", r.metersGrace);
    read.Real("starsPerSecond", r.starsPerSecond);
    // The star bound divides by this value, so 0 must not pass.
    read.Positive("starValueRiseMeters", r.starValueRiseMeters);
    read.Real("starsGrace", r.starsGrace);
    read.Whole("maxStarsPerResult", r.maxStarsPerResult);
    read.Real("gemsPerSecond", r.gemsPerSecond);
    read.Real("gemsGrace", r.gemsGrace);
    read.Whole("maxGemsPerResult", r.maxGemsPerResult);
    read.Whole("maxGemsSpentPerResult", r.maxGemsSpentPerResult);
    read.Whole("maxStarsPerPoints", r.maxStarsPerPoints);
    read.Whole("maxGemsPerPoints", r.maxGemsPerPoints);
    read.Whole("maxGemsSpentPerPoints", r.maxGemsSpentPerPoints);
    if (!read.Error().empty()) {
        return read.Error();
    }
    Expected<MetaCatalogue, std::string> meta = LoadMetaCatalogue(folder);
    if (!meta) {
        return meta.error();
    }
    // Moving the Expected first picks the overload of value() that gives up its content, so the
    // picture bytes in it are not copied.
    catalogue.meta = std::move(meta).value();
    Expected<BoardsCatalogue, std::string> boards = LoadBoardsCatalogue(folder);
    if (!boards) {
        return boards.error();
    }
    catalogue.boards = std::move(boards).value();
    return catalogue;
}

std::string DefaultCatalogueFolder() {
    // The macro is expanded at compile time, so the path is fixed in the built program.
    return ASTRONAUT_SERVER_CATALOGUE;
}

} // namespace AstronautServer
