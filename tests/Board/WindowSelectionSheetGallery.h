#pragma once

// Pictures of the rail and the sheet for a person to look at: rendered at twice the size into
// <build>/gallery (or TAMSO_GALLERY_DIR).

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace tamso::test {

inline bool saveGalleryImage(QWidget& widget, const QString& name, const QColor& background = Qt::transparent)
{
    const QString folder = qEnvironmentVariableIsSet("TAMSO_GALLERY_DIR")
        ? qEnvironmentVariable("TAMSO_GALLERY_DIR")
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery");
    QDir().mkpath(folder);
    QCoreApplication::processEvents(); // the pending layouts, as a shown window would have them
    QPixmap pixmap(widget.size() * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(background);
    widget.render(&pixmap, {}, {}, QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return pixmap.save(folder + QStringLiteral("/") + name + QStringLiteral(".png"));
}

} // namespace tamso::test
