#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

struct Listener {
    std::vector<int>* log;
    int id;
    void Hear(int v) { log->push_back(id * 100 + v); }
    void Other(int v) { log->push_back(-v); }
};

TEST(EventTest, SnapshotOnRaiseAndMostRecentRemoval) {
    std::vector<int> log;
    Event<int> e;
    Listener a{&log, 1}, b{&log, 2};
    e.Add(&a, &Listener::Hear);
    e.Add(&b, &Listener::Hear);
    e.Add(&a, &Listener::Hear);  // twice: called twice
    Event<int>::Handle late = 0;
    e.Add([&](int) {
        e.Remove(&b, &Listener::Hear);              // still called in this raise
        late = e.Add([&](int v) { log.push_back(v); });  // only from the next raise
    });
    e.Raise(5);
    EXPECT_EQ(log, (std::vector<int>{105, 205, 105}));

    log.clear();
    EXPECT_FALSE(e.Remove(&a, &Listener::Other));  // another method is another identity
    EXPECT_TRUE(e.Remove(&a, &Listener::Hear));    // removes one of the two
    EXPECT_TRUE(e.Remove(late));
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<int>{101}));
}

}  // namespace
