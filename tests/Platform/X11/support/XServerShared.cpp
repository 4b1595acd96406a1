/*
 * Starts one X server on first use and shares it among the tests of the executable; the outcome of
 * the first attempt is kept, and the server is dropped when the test environment is torn down.
 */
#include "support/XServer.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tamso::testing {

namespace {

struct Shared {
    bool attempted = false;
    std::unique_ptr<XServer> server;
    QString error;
};

Shared& shared()
{
    static Shared instance;
    return instance;
}

// Tears the display down after the last test of the executable.
class XServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { shared().server.reset(); }
};
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

} // namespace

QString XServer::skipReason()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return QStringLiteral("Xvfb is not installed; the X11 tests need a real X server");
    return {};
}

XServer* XServer::shared()
{
    Shared& s = tamso::testing::shared();
    if (!s.attempted) {
        // Set before the start, so a failed or skipped attempt is final: later calls return null
        // without trying again.
        s.attempted = true;
        if (skipReason().isEmpty())
            s.server = start(&s.error);
    }
    return s.server.get();
}

QString XServer::sharedError()
{
    return tamso::testing::shared().error;
}

} // namespace tamso::testing
