/*
 * Holds one request's data and moves it from New through InFlight to Done. Send passes it to the
 * engine's WebClient, which fills in the answer and calls Finish; Finish records the outcome once
 * and runs the completion callback last.
 */
#include "platform/net/WebRequest.h"

#include "platform/math/Format.h"
#include "platform/net/WebClient.h"
#include "platform/scene/Engine.h"

namespace Platform {

WebRequest::WebRequest(std::string url, std::string method)
    : address(std::move(url)), verb(std::move(method)) {}

WebRequest::~WebRequest() {
    if (state == State::InFlight && client != nullptr) {
        client->Abandon(*this);
    }
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    for (auto& [key, existing] : headers) {
        if (EqualsIgnoringCase(key, name)) {
            existing = std::string(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::string(value));
}

void WebRequest::SetBody(std::string text) {
    upload = std::move(text);
    hasUpload = true;
}

void WebRequest::Send() {
    if (state != State::New) {
        return;
    }
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        state = State::InFlight;
        Finish(WebResult::ConnectionError, 0, "no engine to send the request");
        return;
    }
    // Set before Start, which may finish the request at once; setting it afterwards would
    // overwrite Done and leave an awaiting routine waiting.
    state = State::InFlight;
    WebClient::Of(*engine).Start(*this);
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    std::string found;
    // Runs to the end without stopping at a match, so a repeated header yields its last value.
    for (const auto& [key, value] : responseHeaders) {
        if (EqualsIgnoringCase(key, name)) {
            found = value;
        }
    }
    return found;
}

void WebRequest::Finish(WebResult result, long code, std::string error) {
    // A second call changes nothing, so the first outcome stands.
    if (state == State::Done) {
        return;
    }
    state = State::Done;
    client = nullptr;
    handle = nullptr;
    outcome = result;
    status = code;
    errorText = std::move(error);
    if (onComplete) {
        // The callback may destroy this request; nothing of it is touched afterwards.
        const std::function<void(WebRequest&)> callback = std::move(onComplete);
        callback(*this);
    }
}

} // namespace Platform
