#pragma once

#include <QString>

#include <optional>

namespace tamso::x11 {

// What the desktop knows about the application behind a process.
struct AppIdentity {
    std::optional<QString> appId;
    std::optional<QString> name;
    QString iconName;
};

} // namespace tamso::x11
