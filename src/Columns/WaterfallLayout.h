#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace tamso {

// The four numbers of a waterfall grid. A fixed item height selects fixed-height mode (rows of that
// pitch, filled left to right); without one, each item goes to the currently shortest column.
struct WaterfallSpec {
    qreal minimumColumnWidth = 1;
    qreal spacing = 0;
    std::optional<qreal> fixedItemHeight;
    std::optional<int> fixedColumnCount;

    friend bool operator==(const WaterfallSpec&, const WaterfallSpec&) = default;

    // The board of columns and a goal column's window grid.
    static WaterfallSpec board() { return {320, 22, 292, std::nullopt}; }
    static WaterfallSpec windowGrid() { return {1, 8, 126, 2}; }
};

// The natural height of item `index` when it is given `width`.
using WaterfallMeasure = std::function<qreal(int index, qreal width)>;

struct WaterfallSize {
    qreal width = 0;
    qreal height = 0;
    int columnCount = 1;
    qreal columnWidth = 0;
};

struct WaterfallPlacement {
    int columnCount = 1;
    qreal columnWidth = 0;
    std::vector<QRectF> frames; // one per item, in item order
};

// The grid's arithmetic, shared by the layout and its tests.
int waterfallColumnCount(const WaterfallSpec& spec, qreal width);
qreal waterfallItemWidth(qreal width, int columnCount, qreal spacing);
// proposedWidth absent: no width proposed. In fixed-height mode `measure` is never called.
WaterfallSize waterfallSize(const WaterfallSpec& spec, std::optional<qreal> proposedWidth, int itemCount,
                            const WaterfallMeasure& measure);
// Frames inside `bounds`. In fixed-height mode a frame is as high as its item measures, even when
// that exceeds the row pitch (the item overlaps the rows below; the rows keep their pitch).
WaterfallPlacement waterfallPlace(const WaterfallSpec& spec, const QRectF& bounds, int itemCount,
                                  const WaterfallMeasure& measure);

// A QLayout over the arithmetic above, with height for width.
class WaterfallLayout : public QLayout {
    Q_OBJECT
public:
    explicit WaterfallLayout(const WaterfallSpec& spec, QWidget* parent = nullptr);
    ~WaterfallLayout() override;

    const WaterfallSpec& spec() const { return m_spec; }
    void setSpec(const WaterfallSpec& spec);

    // Moves the widget already in the layout to `index` (clamped); used to keep item order equal to the value order.
    void moveWidget(QWidget* widget, int index);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> shownItems() const;
    static WaterfallMeasure measure(const QList<QLayoutItem*>& items);

    WaterfallSpec m_spec;
    QList<QLayoutItem*> m_items;
};

} // namespace tamso
