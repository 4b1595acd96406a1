#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace tamso {

// The accessible children of a widget whose children a WaterfallLayout arranges (the board's
// columns), in the layout's order: the order a sighted user reads.
// Qt would list them in the order of the widget's QObject children, which is the order they
// were made in, changed only by restacking (an expanded card is raised above the cards it
// overlaps), so a screen reader would read the cards in an old order after they move.
// Children that the layout does not hold (a card's shadow) follow in Qt's order.
class GridOrderAccessible : public QAccessibleWidget {
public:
    explicit GridOrderAccessible(QWidget* widget);

    // Makes Qt ask for this interface for every widget laid out by a WaterfallLayout. Once per
    // process; later calls do nothing.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QWidget*> orderedChildren() const;
};

} // namespace tamso
