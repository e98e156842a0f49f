// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/emitter.h"

using namespace gm::foundation;

namespace {

// A holder that records, in one shared log, each notification its members receive.
struct Holder {
    std::string label;
    // Both vectors belong to the fixture and are shared by its holders, so the log shows the order
    // of calls across holders.
    std::vector<std::string>* log;
    std::vector<const void*>* objects;
    void receive(const Notification& n) {
        log->push_back(label);
        // Just the address is kept for comparison, so recording does not keep the object alive.
        objects->push_back(n.object.get());
    }
    // Logs a different text and leaves objects alone, so a test can tell which of the two members
    // was called.
    void other(const Notification&) { log->push_back(label + "-other"); }
};

class EmitterTest : public ::testing::Test {
  protected:
    Emitter emitter;
    std::vector<std::string> log;
    std::vector<const void*> objects;
    // The returned pointer is the only owner, so resetting it in a test really ends the holder's
    // life.
    std::shared_ptr<Holder> make(std::string label) {
        return std::make_shared<Holder>(Holder{std::move(label), &log, &objects});
    }
};

}  // namespace

TEST_F(EmitterTest, NamesWithoutListenersCallNothing) {
    emitter.emit("none");
    auto a = make("A");
    emitter.on("e", &Holder::receive, a);
    emitter.off("e", a);
    EXPECT_EQ(emitter.listenerCount("e"), 0);
    emitter.emit("e");
    EXPECT_TRUE(log.empty());
}

TEST_F(EmitterTest, NewestFirstWithTheNewestHolderAsTheObject) {
    auto a = make("A"), b = make("B");
    emitter.on("e", &Holder::receive, a);
    emitter.on("e", &Holder::receive, b);
    emitter.emit("e", UserInfo{{"value", 3}});
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
    // Both calls carry B, the newest holder, as the object, even the one that A receives.
    EXPECT_EQ(objects, (std::vector<const void*>{b.get(), b.get()}));
}

TEST_F(EmitterTest, DeadHoldersArePrunedDuringAnEmit) {
    auto a = make("A"), b = make("B"), c = make("C");
    emitter.on("e", &Holder::receive, a);
    emitter.on("e", &Holder::receive, b);
    emitter.on("e", &Holder::receive, c);
    b.reset();
    // The entry of the dead holder still counts here, since nothing has walked the list since b
    // was reset. The emit below skips and removes it.
    EXPECT_EQ(emitter.listenerCount("e"), 3);
    emitter.emit("e");
    EXPECT_EQ(log, (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(objects, (std::vector<const void*>{c.get(), c.get()}));
    EXPECT_EQ(emitter.listenerCount("e"), 2);
}

TEST_F(EmitterTest, AllHoldersGoneLeavesAnEmptyList) {
    int built = 0;
    {
        // The inner scope drops the only owner of the holder, so both kinds of entry, member and
        // closure, are dead by the time of the emit.
        auto a = make("A");
        emitter.onClosure(
            "e", [&](const Notification&) { ++built; }, a);
        emitter.on("e", &Holder::receive, a);
    }
    emitter.emit("e");
    EXPECT_EQ(built, 0);
    EXPECT_EQ(emitter.listenerCount("e"), 0);
    // The name stays in the map with an empty list.
    EXPECT_EQ(emitter.emitterMap().count("e"), 1u);
}

TEST_F(EmitterTest, OffWithASelectorRemovesOnlyThoseEntries) {
    auto a = make("A");
    emitter.on("e", &Holder::receive, a);
    emitter.on("e", &Holder::other, a);
    emitter.onClosure(
        "e", [&](const Notification&) { log.push_back("closure"); }, a);
    // Removes the entry for receive alone. The closure has no selector to match and stays,
    // although it has the same holder.
    emitter.off("e", a, Selector(&Holder::receive));
    EXPECT_EQ(emitter.listenerCount("e"), 2);
    emitter.emit("e");
    EXPECT_EQ(log, (std::vector<std::string>{"closure", "A-other"}));
    emitter.off("e");
    EXPECT_EQ(emitter.listenerCount("e"), 0);
}

TEST_F(EmitterTest, OffHolderPrunesDeadEntriesUnderEveryName) {
    auto a = make("A"), b = make("B"), stranger = make("S");
    emitter.on("x", &Holder::receive, a);
    emitter.on("y", &Holder::receive, a);
    emitter.on("y", &Holder::receive, b);
    a.reset();
    // The stranger has no entries of its own, yet the call walks every name and drops the dead
    // entries of A on the way.
    emitter.offHolder(stranger);
    EXPECT_EQ(emitter.listenerCount("x"), 0);
    EXPECT_EQ(emitter.listenerCount("y"), 1);
    // B is registered with receive, so naming another member matches nothing and its entry stays.
    emitter.offHolder(b, Selector(&Holder::other));
    EXPECT_EQ(emitter.listenerCount("y"), 1);
    emitter.offHolder(b);
    EXPECT_EQ(emitter.listenerCount("y"), 0);
}

TEST_F(EmitterTest, TheSameRegistrationTwiceIsCalledTwice) {
    auto a = make("A");
    emitter.on("e", &Holder::receive, a);
    emitter.on("e", &Holder::receive, a);
    emitter.emit("e");
    // Registrations are not merged, so each one leads to its own call.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EmitterTest, ChangesDuringAnEmitDoNotChangeThatWalk) {
    auto a = make("A"), b = make("B");
    emitter.on("e", &Holder::receive, a);
    emitter.onClosure(
        "e",
        [&](const Notification& n) {
            log.push_back("closure");
            EXPECT_EQ(std::any_cast<int>(n.userInfo->at("value")), 7);
            // This removes both entries in the middle of the emit, A's included, yet A is still
            // called because the walk keeps to the entries it started with. The one added next is
            // not called by this emit, but is the one counted at the end.
            emitter.off("e");
            emitter.on("e", &Holder::receive, b);
        },
        b);
    emitter.emit("e", UserInfo{{"value", 7}});
    EXPECT_EQ(log, (std::vector<std::string>{"closure", "A"}));
    EXPECT_EQ(emitter.listenerCount("e"), 1);
}

namespace {

// A holder whose listening part is not its first base: a pointer to that part and a pointer to
// the whole object have different addresses, yet name the same holder.
struct Shown {
    virtual ~Shown() = default;
    int shownState = 0;
};
struct Listening {
    virtual ~Listening() = default;
    int calls = 0;
    void receive(const Notification&) { ++calls; }
};
struct Card : Shown, Listening {};

}  // namespace

TEST_F(EmitterTest, RemovalFindsTheHolderByIdentityWhateverItsPointerType) {
    const struct {
        const char* what;
        bool all;  // offHolder instead of off
    } cases[] = {{"off", false}, {"offHolder", true}};
    for (const auto& c : cases) {
        auto card = std::make_shared<Card>();
        // The holder is registered once through its second base and once, weakly, through its
        // first. Removal then uses the whole object, so comparing plain addresses would miss an
        // entry.
        emitter.on("e", &Listening::receive, std::shared_ptr<Listening>(card));
        emitter.onClosure(
            "e", [](const Notification&) {}, std::weak_ptr<Shown>(card));
        if (c.all) {
            emitter.offHolder(card);
        } else {
            emitter.off("e", card);
        }
        EXPECT_EQ(emitter.listenerCount("e"), 0) << c.what;
        // Clears whatever a failed removal left, so that the second case starts from an empty
        // list.
        emitter.off("e");
    }
}
