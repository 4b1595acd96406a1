#pragma once

#include <QRect>

class QWidget;

namespace tamso {

// The part of `widget` that can be seen, in its own coordinates: its rectangle clipped by every
// parent up to the window. A scroll area's viewport is widened by `margin` above and below, so what
// is about to scroll in counts as seen. A widget not shown yet has no place on the screen: its top
// `unshownHeight` points count (what a collapsed card shows of it). With `throughCards`, a card's
// own clip does not count: what a collapsed card hides shows as soon as it expands.
QRect exposedPart(const QWidget& widget, int margin, int unshownHeight, bool throughCards = false);

} // namespace tamso
