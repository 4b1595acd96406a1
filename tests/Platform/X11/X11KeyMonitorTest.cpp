// Raw key events of the whole display through the global key monitor, driven by xdotool.

#include "support/X11TestSupport.h"

#include <QCoreApplication>

#include <string>
#include <vector>

using namespace tamso;
using namespace tamso::testing;

namespace {

// One observed event in a form that compares and prints well: "flags super other" or "key".
using Observed = std::vector<std::string>;

struct KeyCase {
    const char* name;
    const char* lock; // a lock key turned on before and off after, or nullptr
    std::vector<const char*> keys;
    Observed expected;
};

} // namespace

class X11KeyMonitor : public X11Test, public ::testing::WithParamInterface<KeyCase> {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform = makePlatform();
        ASSERT_TRUE(platform->keyMonitor().start(
            [this](const ModifierFlagsEvent& e) {
                observed.push_back(std::string("flags") + (e.superHeld ? " super" : "")
                                   + (e.otherModifierActive ? " other" : ""));
                timestamps.push_back(e.timestamp);
            },
            [this](const KeyDownEvent& e) {
                observed.push_back("key");
                timestamps.push_back(e.timestamp);
            }));
    }

    void TearDown() override
    {
        if (platform)
            platform->keyMonitor().stop();
        X11Test::TearDown();
    }

    // Types the keys and waits for the number of events they should give.
    bool type(const std::vector<const char*>& keys, std::size_t events)
    {
        QStringList arguments{QStringLiteral("key")};
        for (const char* key : keys)
            arguments << QString::fromLatin1(key);
        const std::size_t start = observed.size();
        return server->run(QStringLiteral("xdotool"), arguments)
            && waitUntil([&] { return observed.size() >= start + events; }, 5000);
    }

    std::unique_ptr<X11Platform> platform;
    Observed observed;
    std::vector<double> timestamps;
};

TEST_P(X11KeyMonitor, ReportsModifierChangesAndKeyDowns)
{
    const KeyCase& c = GetParam();
    if (c.lock) {
        ASSERT_TRUE(type({c.lock}, 2)) << "the lock key gave no events";
        observed.clear();
        timestamps.clear();
    }
    const bool typed = type(c.keys, c.expected.size());
    waitUntil([&] { return observed.size() > c.expected.size(); }, 200); // room for events that should not come
    const Observed seen = observed;
    const std::vector<double> times = timestamps;
    if (c.lock)
        type({c.lock}, 2); // leave the shared display as it was
    ASSERT_TRUE(typed) << "only " << seen.size() << " events arrived";
    EXPECT_EQ(seen, c.expected);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i], times[i - 1]);
    EXPECT_GT(times.front(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, X11KeyMonitor,
    ::testing::Values(
        KeyCase{"doubleSuper", nullptr, {"super", "super"}, {"flags super", "flags", "flags super", "flags"}},
        KeyCase{"numLockIsNoModifier", "Num_Lock", {"super"}, {"flags super", "flags"}},
        KeyCase{"capsLockIsOne", "Caps_Lock", {"super"}, {"flags super other", "flags other"}},
        KeyCase{"plainKey", nullptr, {"a"}, {"key"}},
        // xdotool releases the keys of a chord in the order it pressed them.
        KeyCase{
            "shiftWithSuper", nullptr, {"shift+super"}, {"flags other", "flags super other", "flags super", "flags"}},
        KeyCase{"superShortcut", nullptr, {"super+c"}, {"flags super", "key", "flags"}},
        KeyCase{"altGr", nullptr, {"ISO_Level3_Shift"}, {"flags other", "flags"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Test, KeyMonitorCannotStartWithoutADisplay)
{
    X11Platform platform(X11PlatformOptions{QStringLiteral(":65000"), 0, {}});
    EXPECT_FALSE(platform.keyMonitor().start([](const ModifierFlagsEvent&) {}, [](const KeyDownEvent&) {}));
}
