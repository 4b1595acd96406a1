#include "Gallery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace tamso::gallery {

namespace {
void settle(QWidget& widget)
{
    // Layout requests and deferred focus are posted; run them before the picture is taken.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    widget.updateGeometry();
}

QString save(QWidget& widget, const QString& name, AppLanguage language)
{
    const QString path = QDir(directory()).filePath(name + QLatin1Char('-') + code(language) + QStringLiteral(".png"));
    const QPixmap picture = widget.grab();
    if (picture.isNull() || !picture.save(path))
        return {};
    return path;
}
} // namespace

QString render(QWidget& widget, const QString& name, AppLanguage language, int width, int height)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    settle(widget);
    const int h =
        height > 0 ? height : (widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height());
    // A widget without a layout can report a size hint of -1; max() turns that into 1, so the
    // picture is not empty.
    widget.resize(width, std::max(1, h));
    settle(widget);
    return save(widget, name, language);
}

QString renderStage(QWidget& stage, const QString& name, AppLanguage language)
{
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.setAutoFillBackground(true);
    QPalette palette = stage.palette();
    palette.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF5));
    stage.setPalette(palette);
    stage.show();
    settle(stage);
    return save(stage, name, language);
}

} // namespace tamso::gallery
