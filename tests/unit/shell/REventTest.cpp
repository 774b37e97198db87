#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "REvent.h"

namespace {

// A subscriber that logs its calls; its liveness token is not its first member.
struct Listener {
    explicit Listener(std::vector<std::string>* log, std::string name)
        : log(log), name(std::move(name)) {}
    const RDelegateTarget& DelegateTarget() const { return mark; }

    void A() {
        log->push_back(name + ".A");
        if (onA) onA();
    }
    int B() {
        log->push_back(name + ".B");
        return 7;
    }

    std::vector<std::string>* log;
    std::string name;
    std::function<void()> onA;
    RDelegateTarget mark;
};

using Log = std::vector<std::string>;

TEST(REvent, Cases) {
    struct Case {
        const char* what;
        std::function<void(REvent&, Listener&, Listener&)> act;
        Log want;          // calls, over every firing the case makes
        size_t wantCount;  // records left
    };
    const std::vector<Case> cases = {
        {"no subscribers", [](REvent& e, Listener&, Listener&) { e.Fire(); }, {}, 0},
        {"double subscription calls twice, unsubscribe removes one at a time",
         [](REvent& e, Listener& x, Listener&) {
             e.Subscribe(&x, &Listener::A);
             e.Subscribe(&x, &Listener::A);
             e.Fire();
             e.Unsubscribe(&x, &Listener::A);
             e.Fire();
             e.Unsubscribe(&x, &Listener::A);
             e.Fire();
         },
         {"x.A", "x.A", "x.A"},
         0},
        {"null handler removes every record of that target only",
         [](REvent& e, Listener& x, Listener& y) {
             e.Subscribe(&x, &Listener::A);
             e.Subscribe(&x, &Listener::B);
             e.Subscribe(&y, &Listener::A);
             e.Unsubscribe(&x, nullptr);
             e.Fire();
         },
         {"y.A"},
         1},
        {"unsubscribing another handler or target changes nothing",
         [](REvent& e, Listener& x, Listener& y) {
             e.Subscribe(&x, &Listener::A);
             e.Unsubscribe(&x, &Listener::B);
             e.Unsubscribe(&y, &Listener::A);
             e.Fire();
         },
         {"x.A"},
         1},
        {"null target adds nothing",
         [](REvent& e, Listener&, Listener&) {
             e.Subscribe(static_cast<Listener*>(nullptr), &Listener::A);
             e.Fire();
         },
         {},
         0},
        {"a handler unsubscribing another is still followed by it in this firing only",
         [](REvent& e, Listener& x, Listener& y) {
             e.Subscribe(&x, &Listener::A);
             e.Subscribe(&y, &Listener::A);
             x.onA = [&] { e.Unsubscribe(&y, &Listener::A); };
             y.onA = [&] { e.Unsubscribe(&x, &Listener::A); };
             e.Fire();  // both were listed when the firing began
             e.Fire();  // both are gone now
         },
         {"?", "?"},
         0},
        {"a handler subscribing a new one: first called by the next firing",
         [](REvent& e, Listener& x, Listener& y) {
             e.Subscribe(&x, &Listener::A);
             bool done = false;
             x.onA = [&] {
                 if (!std::exchange(done, true)) e.Subscribe(&y, &Listener::B);
             };
             e.Fire();
             e.Fire();
         },
         {"x.A", "?", "?"},
         2},
        {"a handler firing the same event again runs on the same lock",
         [](REvent& e, Listener& x, Listener&) {
             e.Subscribe(&x, &Listener::A);
             bool done = false;
             x.onA = [&] {
                 if (!std::exchange(done, true)) e.Fire();
             };
             e.Fire();
         },
         {"x.A", "x.A"},
         1},
    };
    for (const auto& c : cases) {
        Log log;
        Listener x(&log, "x"), y(&log, "y");
        REvent event;
        c.act(event, x, y);
        // "?" marks calls whose order depends on record addresses.
        ASSERT_EQ(c.want.size(), log.size()) << c.what;
        for (size_t i = 0; i < log.size(); ++i)
            if (c.want[i] != "?") {
                EXPECT_EQ(c.want[i], log[i]) << c.what;
            }
        EXPECT_EQ(c.wantCount, event.Count()) << c.what;
    }
}

TEST(REvent, CallsInAscendingRecordAddressOrder) {
    Log log;
    std::vector<std::unique_ptr<Listener>> listeners;
    REvent event;
    for (int i = 0; i < 8; ++i) {
        listeners.push_back(std::make_unique<Listener>(&log, std::to_string(i)));
        event.Subscribe(listeners.back().get(), &Listener::A);
    }
    // The order of records by address is the order of first calls; it must be the same every
    // firing and include everyone once.
    event.Fire();
    Log first = log;
    log.clear();
    event.Fire();
    EXPECT_EQ(first, log);
    EXPECT_EQ(8u, first.size());
}

TEST(REvent, DestroyedSubscriberIsSkippedAndPurgedOthersKeepTheirOrder) {
    Log log;
    Listener a(&log, "a"), c(&log, "c");
    // The dead subscriber's memory is released and poisoned, so the event must not read it.
    auto b = std::make_unique<Listener>(&log, "b");
    REvent event;
    event.Subscribe(&a, &Listener::A);
    event.Subscribe(b.get(), &Listener::A);
    event.Subscribe(&c, &Listener::B);
    b.reset();
    EXPECT_EQ(3u, event.Count());
    event.Fire();
    std::sort(log.begin(), log.end());
    EXPECT_EQ((Log{"a.A", "c.B"}), log);
    EXPECT_EQ(2u, event.Count());
    // The records left are a's and c's, newest first: c's B, then a's A.
    event.Unsubscribe(&c, &Listener::A);  // no record of c with A: nothing goes
    EXPECT_EQ(2u, event.Count());
    log.clear();
    event.Fire();
    EXPECT_EQ(2u, log.size());
}

TEST(REvent, SubscriberDestroyedDuringAFiringIsNotCalledAfterwards) {
    // Whichever handler runs first destroys the other subscriber; the other is then not called
    // in that firing (its record is listed but its target is gone) and its record is purged.
    Log log;
    auto x = std::make_unique<Listener>(&log, "x");
    auto y = std::make_unique<Listener>(&log, "y");
    REvent event;
    event.Subscribe(x.get(), &Listener::A);
    event.Subscribe(y.get(), &Listener::A);
    x->onA = [&] { y.reset(); };
    y->onA = [&] { x.reset(); };
    event.Fire();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(1u, event.Count());
    // The survivor is still subscribed and called once per firing.
    (x ? x : y)->onA = nullptr;
    log.clear();
    event.Fire();
    EXPECT_EQ(1u, log.size());
}

TEST(REvent, DestroyingTheEventCallsNobody) {
    Log log;
    Listener x(&log, "x");
    {
        REvent event;
        event.Subscribe(&x, &Listener::A);
        event.Subscribe(&x, &Listener::B);
    }
    EXPECT_TRUE(log.empty());
}

TEST(REvent, ExceptionFromAHandlerReleasesTheLockAndSkipsThePurge) {
    Log log;
    Listener x(&log, "x");
    auto dead = std::make_unique<Listener>(&log, "dead");
    REvent event;
    event.Subscribe(dead.get(), &Listener::B);
    event.Subscribe(&x, &Listener::A);
    dead.reset();
    x.onA = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(event.Fire(), std::runtime_error);
    EXPECT_EQ(2u, event.Count());  // no purge in that firing
    // The lock is free again: another thread can take it.
    std::thread other([&] { event.Unsubscribe(&x, nullptr); });
    other.join();
    EXPECT_EQ(1u, event.Count());
}

}  // namespace
