/*
 * Writes each log line in one piece under one mutex, to the sink if one is set or else to stderr.
 */
#include "server/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace AstronautServer {

namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& Sink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

} // namespace

void LogLine(std::string_view line) {
    std::lock_guard lock(LogMutex());
    if (Sink()) {
        // The sink runs with the mutex held, so it must not call LogLine or SetLogSink itself.
        Sink()(line);
        return;
    }
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void SetLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(LogMutex());
    Sink() = std::move(sink);
}

} // namespace AstronautServer
