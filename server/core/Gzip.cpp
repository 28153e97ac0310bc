/*
 * Compresses a text to gzip in memory with zlib, and decides from an Accept-Encoding value whether
 * a client takes gzip. The two functions share no state.
 */
#include "server/core/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace AstronautServer {

std::optional<std::string> Gzip(std::string_view text) {
    z_stream stream{};
    // 15 window bits + 16: a gzip header and trailer instead of zlib's.
    constexpr int kGzipWindowBits = 15 + 16;
    // zlib's own default level.
    constexpr int kMemoryLevel = 8;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // deflateBound needs the initialised stream. It gives the worst-case size, so one deflate call
    // with Z_FINISH has room for everything.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    // Releases zlib's state before the result is judged, so the failure path does not leak it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    // Cuts the unused rest of the worst-case buffer.
    out.resize(written);
    return out;
}

bool AcceptsGzip(std::string_view acceptEncoding) {
    // Comma-separated codings, each perhaps with ";q=...". gzip named itself decides; else "*".
    std::optional<bool> named;
    std::optional<bool> any;
    std::size_t start = 0;
    // An empty value still makes one pass with an empty item, which matches nothing, and the
    // answer is false.
    while (start <= acceptEncoding.size()) {
        const std::size_t comma = std::min(acceptEncoding.find(',', start), acceptEncoding.size());
        std::string item;
        for (const char c : acceptEncoding.substr(start, comma - start)) {
            if (c != ' ' && c != '\t') {
                item += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        const std::size_t semicolon = item.find(';');
        const std::string coding = item.substr(0, semicolon);
        const std::string parameters = semicolon == std::string::npos ? "" : item.substr(semicolon + 1);
        const bool refused = parameters == "q=0" || parameters == "q=0.0" || parameters == "q=0.00" ||
                             parameters == "q=0.000";
        if (coding == "gzip" || coding == "x-gzip") {
            // One accepted mention of gzip or x-gzip is enough, whatever the order.
            named = named.value_or(false) || !refused;
        } else if (coding == "*") {
            any = !refused;
        }
        start = comma + 1;
    }
    // "gzip;q=0, *" gives false, since the named coding outranks the star; "br, *" gives true.
    return named.value_or(any.value_or(false));
}

} // namespace AstronautServer
