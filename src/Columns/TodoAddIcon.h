#pragma once

#include "Columns/AddIcon.h"

namespace tamso {

class TodoAddIcon : public AddIcon {
    Q_OBJECT
public:
    explicit TodoAddIcon(const QSize& frame = QSize(24, 24), QWidget* parent = nullptr)
        : AddIcon(AddIconKind::todo, frame, parent)
    {}
};

} // namespace tamso
