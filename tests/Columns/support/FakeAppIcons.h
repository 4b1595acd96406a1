#pragma once

#include "Columns/AppIconSource.h"

#include <QHash>

namespace tamso::test {

// An icon source that answers from what it holds and counts the asks; arrive() hands an icon over the
// way a finished look-up does.
class FakeAppIcons : public AppIconSource {
public:
    std::optional<QImage> icon(const WindowItem& window, bool propertiesChanged) override
    {
        ++asks;
        if (propertiesChanged)
            ++lookupsAgain;
        const auto found = icons.constFind(window.processIdentifier);
        return found == icons.constEnd() ? std::nullopt : std::optional<QImage>(*found);
    }
    void arrive(qint32 processIdentifier, const QImage& image)
    {
        icons.insert(processIdentifier, image);
        emit iconChanged(processIdentifier);
    }

    QHash<qint32, QImage> icons;
    int asks = 0;
    int lookupsAgain = 0; // asks that came with changed window properties
};

} // namespace tamso::test
