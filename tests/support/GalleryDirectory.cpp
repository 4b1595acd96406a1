#include "support/GalleryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tamso::gallery {

QString directory()
{
    // Test executables live in `<build>/tests`; the gallery sits beside them in the build folder.
    QDir dir(QCoreApplication::applicationDirPath());
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))) && dir.cdUp()
        && !QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))))
        dir.setPath(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("gallery"));
    return dir.filePath(QStringLiteral("gallery"));
}

} // namespace tamso::gallery
