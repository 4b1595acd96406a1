#pragma once

#include "Model/WindowItem.h"

#include <QImage>
#include <QObject>

#include <optional>

namespace tamso {

// Where window cards get the icons of their applications. A source looks icons up off the main thread
// and answers from what it already has, so asking costs a card nothing; it says when an answer changed.
class AppIconSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The icon known for the process of `window`, or nothing (yet). The first ask for a process starts a
    // look-up; `propertiesChanged` (the window's title, owner or app identifier is not what it was) starts
    // another, since the application may show another icon now.
    virtual std::optional<QImage> icon(const WindowItem& window, bool propertiesChanged) = 0;

signals:
    // A look-up for the process brought an answer other than the one given before.
    void iconChanged(qint32 processIdentifier);
};

} // namespace tamso
