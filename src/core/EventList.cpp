/*
 * Keeps the listeners in a shared list that is never changed in place: writers publish an edited
 * copy, and readers load the pointer once and work on that. The constructor stores an empty list
 * because the other methods dereference the pointer unchecked.
 */
#include "core/EventList.h"

#include <algorithm>

namespace QuorvexAstronaut::NS_Events {

EventList::EventList() : listeners(std::make_shared<const List>()) {}

void EventList::Add(EventListener listener) {
    std::shared_ptr<const List> current = listeners.load();
    std::shared_ptr<const List> next;
    do {
        // A failed exchange reloads current, so the copy is rebuilt from the newest list and no
        // other thread's change is lost.
        auto copy = std::make_shared<List>(*current);
        copy->push_back(listener);
        next = std::move(copy);
    } while (!listeners.compare_exchange_weak(current, next));
}

void EventList::Remove(EventListener listener) {
    std::shared_ptr<const List> current = listeners.load();
    std::shared_ptr<const List> next;
    do {
        auto last = std::find(current->rbegin(), current->rend(), listener);
        if (last == current->rend()) {
            return;
        }
        auto copy = std::make_shared<List>(*current);
        // This turns the reverse position into a forward index: in A, B, A the last A is 3 from
        // rend, giving index 2.
        copy->erase(copy->begin() + (std::distance(last, current->rend()) - 1));
        next = std::move(copy);
    } while (!listeners.compare_exchange_weak(current, next));
}

bool EventList::Raise() const {
    // The list as it is now stays alive through the calls, whatever they add or remove.
    const std::shared_ptr<const List> snapshot = listeners.load();
    if (snapshot->empty()) {
        return false;
    }
    for (const EventListener& listener : *snapshot) {
        listener.handler(listener.object);
    }
    return true;
}

bool EventList::empty() const { return listeners.load()->empty(); }
std::size_t EventList::size() const { return listeners.load()->size(); }

} // namespace QuorvexAstronaut::NS_Events
