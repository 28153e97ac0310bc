#pragma once

#include "server/core/Expected.h"

#include <nlohmann/json.hpp>

#include <string>

namespace AstronautServer {

/// A catalogue file's bytes (a picture, say) in `out`: at most 1 MB, anything bigger is not a
/// catalogue's. False with the reason in `error`.
bool ReadCatalogueBytes(const std::string& path, std::string& out, std::string& error);
/// A catalogue file as a JSON object, comments allowed; the error names the file.
Expected<nlohmann::json, std::string> ReadCatalogueJson(const std::string& path);

} // namespace AstronautServer
