#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace QuorvexAstronaut::NS_Events {

/// One listener of an event: a receiving object and its handler (a member function without
/// arguments). Two listeners are equal when both the object and the handler are.
struct EventListener {
    void* object = nullptr;
    void (*handler)(void*) = nullptr;

    /// The listener that calls `object->*Method()`.
    template <auto Method, class Receiver> static EventListener Of(Receiver* object) {
        return {object, [](void* receiver) { (static_cast<Receiver*>(receiver)->*Method)(); }};
    }
    bool operator==(const EventListener&) const = default;
};

/// A multicast event without payload. Adding and removing are atomic: the new list is built from
/// the old one and swapped in by compare-and-swap. A raise calls the list as it stood when the
/// raise began, in order of adding, so listeners added or removed by a listener only change
/// later raises. The same listener added twice runs twice.
class EventList {
public:
    EventList();

    void Add(EventListener listener);
    /// Removes the last occurrence of an equal listener; nothing when there is none.
    void Remove(EventListener listener);
    /// Calls every listener; false (and nothing called) when the list is empty.
    bool Raise() const;
    bool empty() const;
    std::size_t size() const;

    template <auto Method, class Receiver> void Add(Receiver* object) { Add(EventListener::Of<Method>(object)); }
    template <auto Method, class Receiver> void Remove(Receiver* object) {
        Remove(EventListener::Of<Method>(object));
    }

private:
    using List = std::vector<EventListener>;
    std::atomic<std::shared_ptr<const List>> listeners;
};

} // namespace QuorvexAstronaut::NS_Events
