#pragma once

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The two verbs the backend client sends. A body goes only with `post`, spelled exactly so.
struct RequestMethods {
    static constexpr const char* post = "POST";
    static constexpr const char* get = "GET";
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
