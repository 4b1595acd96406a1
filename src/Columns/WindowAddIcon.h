/*
 * Fixes the icon kind to window, in a 22 by 22 frame by default.
 */
#pragma once

#include "Columns/AddIcon.h"

namespace tamso {

class WindowAddIcon : public AddIcon {
    Q_OBJECT
public:
    explicit WindowAddIcon(const QSize& frame = QSize(22, 22), QWidget* parent = nullptr)
        : AddIcon(AddIconKind::window, frame, parent)
    {}
};

} // namespace tamso
