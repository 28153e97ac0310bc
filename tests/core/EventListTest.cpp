/*
 * Checks the order and number of calls an EventList makes, using receivers whose handlers write
 * into a log that the test reads afterwards. An entry is a pair of object and member function, and
 * equal pairs may be present more than once. Raising calls the entries in the order they were
 * added, and changes made from inside a handler leave the raise under way untouched.
 */
#include "core/EventList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QuorvexAstronaut::NS_Events::EventList;

namespace {

/// A receiver that writes its name into a shared log each time it is called.
struct Receiver {
    std::vector<std::string>* log;
    std::string name;
    void Handle() { log->push_back(name); }
    void Other() { log->push_back(name + " other"); }
};

} // namespace

TEST(EventList, CallsListenersInOrderAndEmptyListsDoNothing) {
    std::vector<std::string> log;
    EventList event;
    EXPECT_FALSE(event.Raise());
    Receiver a{&log, "a"};
    Receiver b{&log, "b"};
    event.Add<&Receiver::Handle>(&a);
    event.Add<&Receiver::Handle>(&b);
    // The same object with another handler is an entry of its own, called in its turn after b.
    event.Add<&Receiver::Other>(&a);
    EXPECT_TRUE(event.Raise());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a other"}));
}

TEST(EventList, RemovesTheLastEqualPairOnly) {
    struct Case {
        const char* name;
        int adds;
        int removes;
        bool removeOtherHandler;
        std::size_t expectedCalls;
    };
    const Case cases[] = {
        {"added twice runs twice", 2, 0, false, 2},
        {"removed once of twice runs once", 2, 1, false, 1},
        {"removed twice of twice runs none", 2, 2, false, 0},
        {"removing more than was added is harmless", 1, 3, false, 0},
        {"another handler of the same object is another pair", 1, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        EventList event;
        Receiver receiver{&log, "r"};
        for (int i = 0; i < c.adds; ++i) {
            event.Add<&Receiver::Handle>(&receiver);
        }
        for (int i = 0; i < c.removes; ++i) {
            if (c.removeOtherHandler) {
                event.Remove<&Receiver::Other>(&receiver);
            } else {
                event.Remove<&Receiver::Handle>(&receiver);
            }
        }
        // Each entry left writes one line, so the size of the log is the number of entries that
        // remain.
        event.Raise();
        EXPECT_EQ(log.size(), c.expectedCalls);
    }
}

namespace {
/// Adds a listener and removes itself while being called.
struct Meddler {
    EventList* event;
    Receiver* late;
    int calls = 0;
    void Handle() {
        ++calls;
        // Both changes arrive in the middle of a raise: the new listener must not run in it, and
        // removing the current entry must not make it skip the next one.
        event->Add<&Receiver::Handle>(late);
        event->Remove<&Meddler::Handle>(this);
    }
};
} // namespace

TEST(EventList, ChangesDuringARaiseCountFromTheNextRaise) {
    std::vector<std::string> log;
    EventList event;
    Receiver late{&log, "late"};
    Receiver after{&log, "after"};
    Meddler meddler{&event, &late};
    event.Add<&Meddler::Handle>(&meddler);
    event.Add<&Receiver::Handle>(&after);

    event.Raise();
    EXPECT_EQ(meddler.calls, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"after"})) << "the list as it stood when the raise began";
    // The list now holds after, then late. Meddler took itself out, so its count stays at 1.
    event.Raise();
    EXPECT_EQ(meddler.calls, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"after", "after", "late"}));
}
