#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace AstronautServer {

/// `text` compressed in the gzip format (RFC 1952), as an HTTP answer with
/// "Content-Encoding: gzip" carries it; none when zlib fails (out of memory).
std::optional<std::string> Gzip(std::string_view text);

/// Whether an Accept-Encoding header's value takes gzip: it names gzip (or "*") without q=0.
bool AcceptsGzip(std::string_view acceptEncoding);

} // namespace AstronautServer
