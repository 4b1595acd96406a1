#pragma once

#include <QString>

namespace tamso::gallery {

// `<build folder>/gallery`, created on first use: where the view tests save their pictures.
QString directory();

} // namespace tamso::gallery
