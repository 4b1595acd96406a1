#pragma once

#include <QString>

#include <optional>

namespace tamso {

// The folder for the files that keep one Tamso per display (a lock and a socket): only the user
// may reach it, or a stranger could take or answer for our instance. $XDG_RUNTIME_DIR when it is
// set and private; otherwise "tamso-<uid>" in the temporary folder, made with mode 0700. A folder
// of that name that is not a real folder, belongs to another user or is open to others is
// refused, not repaired.
class PrivateRuntimeDirectory {
public:
    struct Result {
        std::optional<QString> path;
        QString error; // why there is none, in words
    };
    static Result locate();

    // Why the folder is not private to us; empty when it is.
    static QString whyNotPrivate(const QString& path);
};

} // namespace tamso
