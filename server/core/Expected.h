#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace AstronautServer {

/// A value or the error that took its place. The server neither throws nor catches: every
/// operation that can fail returns one of these and the caller looks before it reads.
template <class T, class E> class Expected {
public:
    Expected(T value) : held(std::in_place_index<0>, std::move(value)) {}
    Expected(E error) : held(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return held.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// Only when ok().
    const T& value() const& { return std::get<0>(held); }
    T& value() & { return std::get<0>(held); }
    T&& value() && { return std::get<0>(std::move(held)); }
    const T* operator->() const { return &std::get<0>(held); }
    T* operator->() { return &std::get<0>(held); }
    const T& operator*() const { return std::get<0>(held); }

    /// Only when !ok().
    const E& error() const { return std::get<1>(held); }

private:
    std::variant<T, E> held;
};

/// Success without a value.
struct Done {};

} // namespace AstronautServer
