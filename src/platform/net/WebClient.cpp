/*
 * Runs HTTP and HTTPS transfers on one libcurl multi handle, driven from a per-frame callback
 * instead of a thread. Start checks the address, sets up an easy handle and adds it to the multi
 * handle; libcurl then reports which sockets and which deadline it wants watched, and Poll passes
 * activity on both back to it. Body and header bytes land directly in the request's own strings.
 * Ended transfers go through CollectFinished to Complete, which picks the result, releases the
 * libcurl objects through Abandon and only then calls the request's Finish.
 */
#include "platform/net/WebClient.h"

#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/Settings.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <mutex>

namespace Platform {

namespace {

// Decides from the text of the host alone, with no name lookup. The host is taken by value because
// it is lowered and loses one trailing dot, so "LOCALHOST." matches as "localhost".
bool IsLoopbackHost(std::string host) {
    host = ToLowerAscii(host);
    if (!host.empty() && host.back() == '.') {
        host.pop_back();
    }
    if (host == "localhost" || host.ends_with(".localhost")) {
        return true;
    }
    // An IPv6 host arrives from the URL parser in brackets, which inet_pton does not accept:
    // "[::1]" is tested as "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr v6{};
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) == 1 &&
               IN6_IS_ADDR_LOOPBACK(&v6);
    }
    in_addr v4{};
    // inet_pton takes only the dotted quad, not the shorthand forms a resolver would also accept.
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

/// The answer's body, capped; libcurl aborts the transfer when the callback takes less.
struct Sink {
    WebRequest* request;
    // These pointers aim at members of the WebRequest, so the request must outlive the transfer;
    // its destructor calls Abandon while it is in flight.
    std::string* body;
    std::string* statusLine;
    std::vector<std::pair<std::string, std::string>>* headers;
    std::size_t limit;
    // Set by Write so that Complete can tell an oversized answer from other write failures.
    bool tooLarge = false;
};

// Also strips the line ending of a header line, and text that is all whitespace gives "". The
// casts matter because std::isspace is undefined for negative char values.
std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// Judges by the leading bytes, not by the Content-Type header, and does not check that the rest
// decodes. A WebP file has four size bytes between "RIFF" and "WEBP", hence the second compare at
// offset 8 and the minimum of 12 bytes.
bool LooksLikePicture(const std::string& data) {
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char kJpeg[] = {0xff, 0xd8, 0xff};
    auto startsWith = [&data](const unsigned char* magic, std::size_t size) {
        return data.size() >= size &&
               std::equal(magic, magic + size, reinterpret_cast<const unsigned char*>(data.data()));
    };
    return startsWith(kPng, sizeof kPng) || startsWith(kJpeg, sizeof kJpeg) || data.starts_with("GIF8") ||
           (data.size() >= 12 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 4, "WEBP") == 0) ||
           data.starts_with("<svg") || data.starts_with("<?xml");
}

} // namespace

struct WebClient::Callbacks {
    // Keeps one entry per descriptor in the client's socket list: libcurl calls this when it
    // starts, changes or stops its interest in a socket, and Poll reads the list in the next
    // frame.
    static int Socket(CURL*, curl_socket_t fd, int what, void* self, void*) {
        auto& client = *static_cast<WebClient*>(self);
        auto& sockets = client.sockets;
        auto found = std::find_if(sockets.begin(), sockets.end(),
                                  [fd](const WebClient::Socket& s) { return s.fd == fd; });
        if (what == CURL_POLL_REMOVE) {
            if (found != sockets.end()) {
                sockets.erase(found);
            }
            return 0;
        }
        short events = 0;
        if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) {
            events |= POLLIN;
        }
        if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) {
            events |= POLLOUT;
        }
        // A known descriptor is updated in place, since a second entry would have Poll report the
        // same socket twice.
        if (found != sockets.end()) {
            found->events = events;
        } else {
            sockets.push_back({fd, events});
        }
        return 0;
    }
    static int Timer(CURLM*, long timeoutMs, void* self) {
        auto& client = *static_cast<WebClient*>(self);
        // A negative time-out means libcurl wants no timer, while 0 means as soon as possible:
        // timerDue is then now, and the next Poll acts on it.
        client.timerSet = timeoutMs >= 0;
        client.timerDue =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0L, timeoutMs));
        return 0;
    }
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* userData) {
        auto& sink = *static_cast<Sink*>(userData);
        const std::size_t bytes = size * count;
        // A body of exactly the limit is accepted; the first chunk that would pass it is dropped
        // whole, and returning 0 makes libcurl fail the transfer.
        if (sink.body->size() + bytes > sink.limit) {
            sink.tooLarge = true;
            return 0;
        }
        sink.body->append(data, bytes);
        return bytes;
    }
    static std::size_t Header(char* data, std::size_t size, std::size_t count, void* userData) {
        auto& sink = *static_cast<Sink*>(userData);
        const std::size_t bytes = size * count;
        const std::string_view line(data, bytes);
        if (line.starts_with("HTTP/")) {
            // A new answer (after a 100 Continue, say) starts over.
            *sink.statusLine = Trim(line);
            sink.headers->clear();
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            sink.headers->emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        return bytes;
    }
};

/// What libcurl needs to keep for one transfer until it ends.
struct Transfer {
    Sink sink;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
};

// Tests run from cheap text checks to a full parse, and the first problem found is returned.
std::string CheckRequestUrl(std::string_view url) {
    if (url.empty()) {
        return "no address";
    }
    for (const char c : url) {
        // Without the cast, bytes from 0x80 up could be negative and count as control characters.
        // Refusing zero bytes here also means that the c_str() calls later pass on the whole
        // address.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            return "the address holds a space or a control character";
        }
    }
    // libcurl reads "https:///path" as the host "path"; an address must name its host itself.
    if (const std::size_t slashes = url.find("://");
        slashes != std::string_view::npos && (slashes + 3 >= url.size() || url[slashes + 3] == '/')) {
        return "the address names no host";
    }
    CURLU* parsed = curl_url();
    const std::string text(url);
    std::string problem;
    // With flags 0 libcurl does not guess a missing scheme, so an address without one fails here.
    if (curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        problem = "not a valid address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        // Both strings are allocated by libcurl and must go back through curl_free; they stay null
        // when the part is absent.
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
        const std::string schemeText = scheme != nullptr ? ToLowerAscii(scheme) : "";
        const std::string hostText = host != nullptr ? host : "";
        if (schemeText != "http" && schemeText != "https") {
            problem = "only http and https addresses can be requested";
        } else if (hostText.empty()) {
            problem = "the address names no host";
        } else if (schemeText == "http" && !IsLoopbackHost(hostText)) {
            problem = "plain http is refused for " + hostText + ": use https (http is only for this machine)";
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return problem;
}

// Looks at the host and not at the scheme, so true does not mean that CheckRequestUrl would accept
// the address. One that does not parse gives false.
bool IsLoopbackUrl(std::string_view url) {
    if (url.empty() || url.find("://") == std::string_view::npos) {
        return false;
    }
    CURLU* parsed = curl_url();
    const std::string text(url);
    bool loopback = false;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr) {
        loopback = IsLoopbackHost(host);
    }
    curl_free(host);
    curl_url_cleanup(parsed);
    return loopback;
}

WebClient::WebClient(Engine& engine) : owner(engine) {
    static std::once_flag once;
    // libcurl's global setup is needed once per process, however many clients are created.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
    // Both callbacks get this object's address, and they must be in place before the first
    // transfer is added, or libcurl's first timer request would be lost.
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Callbacks::Socket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Callbacks::Timer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    running.reserve(64);
    sockets.reserve(64);
    ready.reserve(64);
    config = SettingsFromFile();
    pollCallback = owner.AddFrameCallback(
        FramePhase::Input, [this] { Poll(); }, -100);
}

WebClient::~WebClient() {
    // The frame callback captures this client, so it goes first.
    owner.RemoveFrameCallback(pollCallback);
    // Requests outlive the client only in a program that is ending: they end without an answer.
    while (!running.empty()) {
        WebRequest& request = *running.back();
        // Abandon has to come before Finish: it needs the handle that Finish clears, and the
        // completion callback may destroy the request. It also shortens the list, which lets the
        // loop end.
        Abandon(request);
        request.Finish(WebResult::ConnectionError, 0, "the web client stopped");
    }
    // libcurl wants the easy handles removed before the multi handle is cleaned up.
    curl_multi_cleanup(multi);
}

WebSettings WebClient::SettingsFromFile() {
    WebSettings settings;
    const JsonValue section = Settings::Section("web");
    // A missing key gives the default silently; a wrong type or too small a value gives it with a
    // warning. A connect time-out of 0.05 is below 0.1, so 10 is used. The minimum also keeps the
    // later conversion to whole milliseconds from reaching 0, which libcurl does not read as an
    // immediate time-out.
    auto number = [&section](std::string_view key, double fallback, double least) {
        const JsonValue* value = section.Find(key);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->IsNumber() || value->AsDouble() < least) {
            Log::Warning("settings: web.{0} must be a number of at least {1}; using {2}", key, least,
                         fallback);
            return fallback;
        }
        return value->AsDouble();
    };
    settings.connectTimeoutSeconds = number("connectTimeoutSeconds", settings.connectTimeoutSeconds, 0.1);
    settings.totalTimeoutSeconds = number("totalTimeoutSeconds", settings.totalTimeoutSeconds, 0.1);
    if (const JsonValue* ca = section.Find("caFile"); ca != nullptr) {
        if (ca->IsString()) {
            settings.caFile = ca->AsString();
        } else {
            Log::Warning("settings: web.caFile must be a file name; using the system's authorities");
        }
    }
    return settings;
}

// Every refusal ends in Finish, so the completion callback can run before this returns. The
// offline test comes first and hides any problem with the address.
void WebClient::Start(WebRequest& request) {
    request.client = this;
    if (config.offline) {
        request.Finish(WebResult::ConnectionError, 0, "offline: the network is switched off");
        return;
    }
    if (std::string problem = CheckRequestUrl(request.url()); !problem.empty()) {
        Log::Warning("web: {0} not sent: {1}", MaskCredentials(request.url()), problem);
        request.Finish(WebResult::ConnectionError, 0, std::move(problem));
        return;
    }
    CURL* easy = curl_easy_init();
    // On the heap because libcurl keeps pointers to the sink, the error buffer and the header list
    // for as long as the transfer lives. Abandon deletes it.
    auto* transfer = new Transfer{};
    request.body.clear();
    request.statusLine.clear();
    request.responseHeaders.clear();
    transfer->sink =
        Sink{&request, &request.body, &request.statusLine, &request.responseHeaders, config.maxResponseBytes};

    // A local copy is put in upper case, so "patch" is sent as "PATCH" while method() still
    // returns what the caller gave.
    std::string verb = request.method();
    std::transform(verb.begin(), verb.end(), verb.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    curl_easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect target would not have passed CheckRequestUrl. A 302 therefore ends the request as
    // an answer of its own, and being below 400 it is not a protocol error.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, config.caFile.c_str());
    }
    // libcurl takes these as whole milliseconds: 10 seconds becomes 10000. The total includes the
    // time spent connecting.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.connectTimeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(config.totalTimeoutSeconds * 1000));
    // Statuses of 400 and more count as finished transfers, so their body is still received and
    // Complete classifies them.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 0L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->sink);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer->sink);
    // Lets Complete and Abandon get the Transfer back from the easy handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
    if (verb == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (verb == "HEAD") {
        // Tells libcurl not to wait for a body; merely renaming the verb to HEAD would leave it
        // expecting one.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (verb != "POST") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    // POST enters even without a body, because setting the post fields is what turns the transfer
    // into a POST. The size must be set before COPYPOSTFIELDS, which otherwise copies up to the
    // first zero byte.
    if (request.hasBody() || verb == "POST") {
        // COPYPOSTFIELDS: libcurl keeps its own copy, so the request may change its body later.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.requestBody().size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.requestBody().c_str());
        // Setting post fields switched the method to POST, so the real verb is put back, including
        // for a GET that carries a body.
        if (verb != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
        }
    }
    // No "Expect: 100-continue" wait before a body: the backend answers at once.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : request.requestHeaders()) {
        const std::string line = name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // libcurl does not copy this list, so it stays in the Transfer until the handle is gone.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    request.handle = easy;
    running.push_back(&request);
    // Nothing is sent yet: libcurl asks for a short time-out through Timer, and the next Poll
    // starts the transfer.
    curl_multi_add_handle(multi, easy);
}

// Does nothing for a request that is not in flight, and does not call Finish. The Transfer pointer
// must be read before the handle is cleaned up, and the Transfer freed after it, because the
// handle still refers to its buffers.
void WebClient::Abandon(WebRequest& request) {
    auto found = std::find(running.begin(), running.end(), &request);
    if (found == running.end()) {
        return;
    }
    running.erase(found);
    CURL* easy = static_cast<CURL*>(request.handle);
    Transfer* transfer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    if (transfer != nullptr) {
        curl_slist_free_all(transfer->headers);
        delete transfer;
    }
    request.handle = nullptr;
    request.client = nullptr;
}

void WebClient::Poll() {
    if (running.empty()) {
        return;
    }
    bool acted = false;
    if (!sockets.empty()) {
        // One look at every socket in use, without waiting.
        static thread_local std::vector<pollfd> fds;
        fds.clear();
        for (const Socket& socket : sockets) {
            fds.push_back({static_cast<int>(socket.fd), socket.events, 0});
        }
        if (::poll(fds.data(), static_cast<nfds_t>(fds.size()), 0) > 0) {
            // Entries in this list hold CURL_CSELECT flags in their events field, not poll bits as
            // in the socket list.
            ready.clear();
            for (const pollfd& fd : fds) {
                if (fd.revents != 0) {
                    int flags = 0;
                    flags |= (fd.revents & POLLIN) != 0 ? CURL_CSELECT_IN : 0;
                    flags |= (fd.revents & POLLOUT) != 0 ? CURL_CSELECT_OUT : 0;
                    // Errors and hang-ups are reported even when not asked for; passing them on
                    // lets libcurl end the transfer.
                    flags |= (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? CURL_CSELECT_ERR : 0;
                    ready.push_back({fd.fd, static_cast<short>(flags)});
                }
            }
            // libcurl changes the socket list as it acts: act on a copy.
            for (const Socket& socket : ready) {
                Act(socket.fd, socket.events);
            }
            acted = true;
        }
    }
    if (timerSet && std::chrono::steady_clock::now() >= timerDue) {
        // Cleared before acting, because libcurl may set a new timer during the call and clearing
        // afterwards would lose it.
        timerSet = false;
        Act(CURL_SOCKET_TIMEOUT, 0);
        acted = true;
    }
    if (acted) {
        CollectFinished();
    }
}

void WebClient::Act(std::intptr_t fd, int flags) {
    int stillRunning = 0;
    curl_multi_socket_action(multi, static_cast<curl_socket_t>(fd), flags, &stillRunning);
}

void WebClient::CollectFinished() {
    int left = 0;
    // The message is not valid once its handle is removed, so its result is handed to Complete by
    // value. The running list is searched afresh for each message because completion callbacks may
    // start or destroy requests.
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        WebRequest* request = nullptr;
        for (WebRequest* candidate : running) {
            if (candidate->handle == message->easy_handle) {
                request = candidate;
                break;
            }
        }
        if (request != nullptr) {
            Complete(*request, message->data.result);
        }
    }
}

void WebClient::Complete(WebRequest& request, int code) {
    CURL* easy = static_cast<CURL*>(request.handle);
    Transfer* transfer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    long connects = 0;
    curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
    // A transfer that reused a connection reports 0, so two requests sharing one connection add 1
    // in total.
    opened += static_cast<std::uint64_t>(std::max(0L, connects));
    const auto result = static_cast<CURLcode>(code);
    std::string error;
    WebResult outcome = WebResult::Success;
    if (result != CURLE_OK) {
        outcome = WebResult::ConnectionError;
        // A status may have arrived before the failure, such as 200 ahead of a body that grew too
        // large; it is dropped so that the request does not look answered.
        status = 0;
        // Tested first because libcurl itself sees just a failed write.
        if (transfer != nullptr && transfer->sink.tooLarge) {
            error = "the answer is larger than " + std::to_string(config.maxResponseBytes) + " bytes";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            error = "timed out: no answer in time";
        } else {
            error = transfer != nullptr && transfer->error[0] != '\0' ? transfer->error
                                                                      : curl_easy_strerror(result);
        }
        // Discards a partly received body.
        request.body.clear();
    } else if (status >= 400) {
        outcome = WebResult::ProtocolError;
        error = request.statusLine.empty() ? "HTTP error " + std::to_string(status) : request.statusLine;
    } else if (request.downloadKind() == DownloadKind::Picture && !LooksLikePicture(request.body)) {
        // The transfer itself succeeded, so the status and body stay as received.
        outcome = WebResult::ConnectionError;
        error = "the answer is not a picture";
    }
    // Clears the handle and the running entry before the callback runs, since the callback may
    // destroy the request.
    Abandon(request);
    request.Finish(outcome, status, std::move(error));
}

} // namespace Platform
