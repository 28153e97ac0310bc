#pragma once

#include <string>

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// Base of the request and response holders. A holder belongs to the controller that sends its
/// requests; the backend client writes both texts on every request it makes through it.
struct BackInfo {
    virtual ~BackInfo() = default;

    /// The holder's class name, as the client's log lines give it.
    virtual const char* TypeName() const = 0;

    /// The JSON text of the last body sent.
    std::string jsonToSend;
    /// The text of the last response; after a failure, the client's error line with the body in it.
    std::string responseJson;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
