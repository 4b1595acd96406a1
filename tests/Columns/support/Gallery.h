#pragma once

#include "Model/AppLanguage.h"
#include "support/GalleryDirectory.h"

#include <QString>

#include <array>

class QWidget;

namespace tamso::gallery {

// The two languages every gallery picture is made in: the densest script and the reference one.
inline constexpr std::array<AppLanguage, 2> languages{AppLanguage::chinese, AppLanguage::english};

// Shows the widget offscreen at `width` (its height for that width, or `height` when given), lets
// pending layout and paint events run, and saves it to `<directory>/<name>-<language code>.png`.
// Returns the path written, or an empty string when the picture could not be made or saved.
QString render(QWidget& widget, const QString& name, AppLanguage language, int width, int height = -1);

// Renders the widget on a light backdrop larger than itself, so overlapping decorations (shadows,
// expanded cards over their neighbours) show. The widget must already be a child of `stage`.
QString renderStage(QWidget& stage, const QString& name, AppLanguage language);

} // namespace tamso::gallery
