#pragma once

#include "platform/routine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class WebClient;

/// How a request ended.
enum class WebResult : std::uint8_t {
    /// Not sent yet, or still in flight.
    InProgress,
    Success,
    /// No answer: refused, unreachable, timed out, refused by policy (plain http to a remote host),
    /// a bad address, a certificate that does not verify, an answer over the size limit.
    ConnectionError,
    /// An answer with an HTTP status of 400 or more; its body is still readable.
    ProtocolError,
};

/// What a download keeps of the answer: text for JSON, bytes for a picture (checked to be one).
enum class DownloadKind : std::uint8_t { Text, Picture };

/// One HTTP(S) request: GET, POST or any verb, headers, a raw body, and the buffered answer. Send
/// it, then await it from a routine (`co_await request`) or read it once `isDone()`. Completions
/// arrive in the input phase of a frame (the engine polls the network once per frame), so a
/// routine awaiting it resumes after Update of that frame. Destroying a request in flight
/// abandons it: nothing is called and its connection is dropped. Main thread only.
class WebRequest {
public:
    /// `method` in any letter case; it is sent in upper case.
    explicit WebRequest(std::string url, std::string method = "GET");
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    /// Later values of the same name replace earlier ones.
    void SetRequestHeader(std::string_view name, std::string_view value);
    /// The raw upload body (sent with any verb that is given one).
    void SetBody(std::string body);
    void SetDownloadKind(DownloadKind kind) { download = kind; }
    /// Called once when the request ends, before an awaiting routine resumes; not called when the
    /// request is destroyed first.
    void OnComplete(std::function<void(WebRequest&)> callback) { onComplete = std::move(callback); }

    /// Starts the request on the current engine's web client. A request is sent once; sending
    /// again does nothing.
    void Send();

    bool isDone() const { return state == State::Done; }
    WebResult result() const { return outcome; }
    /// The HTTP status of the answer; 0 when there was none.
    long responseCode() const { return status; }
    /// "" on success; otherwise why it failed: the transport's error text, or the answer's status
    /// line ("HTTP/1.1 404 Not Found") for a status of 400 or more.
    const std::string& error() const { return errorText; }
    /// The answer's body, whatever its status.
    const std::string& text() const { return body; }
    const std::string& data() const { return body; }
    /// An answer header by name (case-insensitive); "" when absent. The last one wins.
    std::string GetResponseHeader(std::string_view name) const;

    const std::string& url() const { return address; }
    const std::string& method() const { return verb; }
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return headers; }
    const std::string& requestBody() const { return upload; }
    bool hasBody() const { return hasUpload; }
    DownloadKind downloadKind() const { return download; }

    /// Awaiting sends the request if needed and resumes the routine once it is done.
    struct Awaiter {
        WebRequest* request;
        bool await_ready() const noexcept { return request->isDone(); }
        void await_suspend(std::coroutine_handle<Routine::promise_type> frame) const noexcept {
            RoutineDetail::Suspend(frame, WaitKind::Until, 0, &IsDone, request);
        }
        void await_resume() const noexcept {}
        static bool IsDone(const void* request) { return static_cast<const WebRequest*>(request)->isDone(); }
    };
    Awaiter operator co_await() {
        Send();
        return Awaiter{this};
    }

private:
    friend class WebClient;
    enum class State : std::uint8_t { New, InFlight, Done };
    /// Engine side: the client finished the request.
    void Finish(WebResult result, long code, std::string error);

    std::string address;
    std::string verb;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string upload;
    bool hasUpload = false;
    DownloadKind download = DownloadKind::Text;
    std::function<void(WebRequest&)> onComplete;

    State state = State::New;
    WebResult outcome = WebResult::InProgress;
    long status = 0;
    std::string errorText;
    std::string body;
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    WebClient* client = nullptr;
    void* handle = nullptr;
};

} // namespace Platform
