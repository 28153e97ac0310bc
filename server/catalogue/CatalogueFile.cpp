/*
 * Reads one catalogue file whole, as raw bytes or as a parsed JSON object. Failures come back as
 * text that names the path.
 */
#include "server/catalogue/CatalogueFile.h"

#include <fstream>
#include <sstream>

namespace AstronautServer {

namespace {
// 1,048,576 bytes; a file of exactly that size still passes.
constexpr std::streamoff kMaxFileSize = 1 << 20;
} // namespace

bool ReadCatalogueBytes(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    if (in.tellg() > kMaxFileSize) {
        error = path + " is too big";
        return false;
    }
    // Back to the start, since the size check left the position at the end.
    in.seekg(0);
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

Expected<nlohmann::json, std::string> ReadCatalogueJson(const std::string& path) {
    std::string text;
    std::string error;
    if (!ReadCatalogueBytes(path, text, error)) {
        return error;
    }
    // No callback, no exceptions, comments ignored: bad syntax gives a discarded value, tested
    // below.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false, true);
    if (json.is_discarded() || !json.is_object()) {
        return path + " is not a JSON object (comments allowed)";
    }
    return json;
}

} // namespace AstronautServer
