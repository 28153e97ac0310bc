#pragma once

#include "support/LoopbackServer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace TestSupport {

/// `text` in single quotes for the shell, whatever it holds.
inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

/// A loopback route's handler that hands the request on to `target` ("http://host:port", a real
/// server) with its authorization, content type and idempotency key, and answers what the server
/// answered; 502 when the server could not be reached. A test puts it between the game and the
/// server to lose or change an answer the server has already acted on.
inline LoopbackServer::Handler ForwardTo(std::string target) {
    return [target](const ServedRequest& request, ServedReply& reply) {
        std::string command = "curl -s -w '\\n%{http_code}' -X " + ShellQuoted(request.method);
        for (const char* header : {"authorization", "content-type", "idempotency-key"}) {
            if (request.HasHeader(header)) {
                command += " -H " + ShellQuoted(std::string(header) + ": " + request.Header(header));
            }
        }
        if (!request.body.empty()) {
            command += " --data-binary " + ShellQuoted(request.body);
        }
        command +=
            " " + ShellQuoted(target + request.path + (request.query.empty() ? "" : "?" + request.query));
        std::string output;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t read = 0;
            while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
                output.append(buffer, read);
            }
            ::pclose(pipe);
        }
        const std::size_t split = output.rfind('\n');
        reply.status = split == std::string::npos ? 502 : std::atoi(output.c_str() + split + 1);
        reply.body = split == std::string::npos ? "" : output.substr(0, split);
    };
}

} // namespace TestSupport
