#pragma once

// What every X11 test file shares: the display fixture, clients that end with the test, and
// small look-ups in window-list entries.

#include "support/XServer.h"

#include "Platform/X11/X11Platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tamso::testing {

// Points the process (and the programs it starts) at a home of its own inside `home`: the settings
// folder `config/Tamso` and a private runtime folder, so a test never touches a real settings file
// or instance lock.
inline void useIsolatedHome(const QTemporaryDir& home)
{
    QDir(home.path()).mkpath(QStringLiteral("config/Tamso"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toLocal8Bit());
}

class X11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = XServer::skipReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        server = XServer::shared();
        ASSERT_NE(server, nullptr) << XServer::sharedError().toStdString();
    }

    void TearDown() override
    {
        if (!server)
            return;
        for (pid_t pid : clients)
            server->stop(pid);
    }

    // A platform on the test display that always reads the server afresh, unless told otherwise.
    std::unique_ptr<X11Platform> makePlatform(QStringList dataDirectories = {}, double snapshotLifetime = 0)
    {
        if (dataDirectories.isEmpty())
            dataDirectories << emptyDataDirectory.path();
        return std::make_unique<X11Platform>(X11PlatformOptions{server->display(), snapshotLifetime, dataDirectories});
    }

    // An xterm that is ended when the test ends.
    XServer::Client xterm(const QString& title, const QStringList& extraArguments = {})
    {
        auto client = server->startXterm(title, extraArguments);
        EXPECT_TRUE(client) << "xterm \"" << title.toStdString() << "\" did not appear";
        if (!client)
            return {};
        clients.push_back(client->pid);
        return *client;
    }

    XServer* server = nullptr;
    std::vector<pid_t> clients;
    QTemporaryDir emptyDataDirectory;
};

// The number Tamso gave the X window, as the window carries it; 0 before a platform listed it.
inline quint32 numberOf(quint32 window)
{
    XServer* server = XServer::shared();
    return server ? server->cardinal(window, "_TAMSO_WINDOW_SERIAL").value_or(0) : 0;
}

inline std::optional<QVariantMap> entryWithNumber(const std::optional<QVariantList>& list, quint32 number)
{
    if (!list || number == 0)
        return std::nullopt;
    for (const QVariant& value : *list) {
        const QVariantMap entry = value.toMap();
        if (entry.value(WindowListKey::number).toUInt() == number)
            return entry;
    }
    return std::nullopt;
}

// The entry of the X window in a list just taken (which numbered it).
inline std::optional<QVariantMap> entryFor(const std::optional<QVariantList>& list, quint32 window)
{
    return entryWithNumber(list, numberOf(window));
}

inline int indexOf(const std::optional<QVariantList>& list, quint32 window)
{
    const quint32 number = numberOf(window);
    for (qsizetype i = 0; list && number && i < list->size(); ++i) {
        if (list->at(i).toMap().value(WindowListKey::number).toUInt() == number)
            return int(i);
    }
    return -1;
}

// The accessibility element of a client's window, once a platform listed it.
inline AccessibilityElement elementOf(const XServer::Client& client)
{
    return AccessibilityElement{qint32(client.pid), numberOf(client.window)};
}

} // namespace tamso::testing
