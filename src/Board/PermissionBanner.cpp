/*
 * Tells the user which of two permissions are missing and offers one button to request them. The
 * constructor builds both text blocks once; setValues then fills in the texts and shows just the
 * blocks whose permission is absent, hiding the whole banner when neither is. The button does no
 * requesting itself but calls the onRequest callback from the latest values.
 */
#include "Board/PermissionBanner.h"

#include "Board/BoardButton.h"
#include "Columns/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tamso {

namespace {
// The colour goes into the palette's WindowText role, which QLabel draws its text with. Word wrap
// lets long translations grow downwards instead of widening the banner.
QLabel* bannerLabel(int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}
constexpr QColor orange()
{
    return QColor(0xFF, 0x95, 0x00);
}
} // namespace

PermissionBanner::PermissionBanner(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 12, 28, 12);
    row->setSpacing(12);

    m_icon = new QLabel(this);
    bool usesSymbolFont = false;
    m_icon->setText(symbolText(QStringLiteral("lock.shield"), &usesSymbolFont));
    if (usesSymbolFont)
        m_icon->setFont(symbolFont(20));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* messages = new QVBoxLayout;
    messages->setSpacing(2);
    m_screenTitle = bannerLabel(13, QFont::DemiBold, SystemColor::primary(), this);
    m_screenDetail = bannerLabel(12, QFont::Normal, SystemColor::secondary(), this);
    m_accessibilityGap = new QWidget(this);
    // Must follow setSpacing(2), whose value it reads. The gap widget is 6 - 2 = 4 high and brings
    // one more layout spacing of 2, so the second block stands 6 further down than the usual
    // spacing.
    m_accessibilityGap->setFixedHeight(6 - messages->spacing());
    m_accessibilityTitle = bannerLabel(13, QFont::DemiBold, SystemColor::primary(), this);
    m_accessibilityDetail = bannerLabel(12, QFont::Normal, SystemColor::secondary(), this);
    for (QWidget* part :
         {static_cast<QWidget*>(m_screenTitle), static_cast<QWidget*>(m_screenDetail), m_accessibilityGap,
          static_cast<QWidget*>(m_accessibilityTitle), static_cast<QWidget*>(m_accessibilityDetail)})
        messages->addWidget(part);
    row->addLayout(messages, 1);

    m_button = new BoardButton(BoardButton::Look::bordered, this);
    m_button->setTint(SystemColor::primary());
    QFont buttonFont;
    buttonFont.setPixelSize(13);
    m_button->setFont(buttonFont);
    // The callback is looked up at click time, so this single connection serves whatever setValues
    // stored last. An empty callback makes the click do nothing.
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_values.onRequest)
            m_values.onRequest();
    });
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    // Hidden explicitly, so that showing the parent does not bring up a banner without texts
    // before the first setValues.
    setVisible(false);
}

void PermissionBanner::setValues(Values values)
{
    m_values = std::move(values);
    const bool screen = !m_values.isScreenCaptureTrusted;
    const bool accessibility = !m_values.isAccessibilityTrusted;
    m_screenTitle->setText(m_values.screenRecordingNeeded);
    m_screenDetail->setText(m_values.screenRecordingDetail);
    m_accessibilityTitle->setText(m_values.accessibilityNeeded);
    m_accessibilityDetail->setText(m_values.accessibilityDetail);
    m_button->setText(m_values.buttonTitle);
    m_screenTitle->setVisible(screen);
    m_screenDetail->setVisible(screen);
    // The gap belongs between two blocks. With just one shown it would push the text off centre,
    // while hidden widgets take neither height nor spacing in the layout.
    m_accessibilityGap->setVisible(screen && accessibility);
    m_accessibilityTitle->setVisible(accessibility);
    m_accessibilityDetail->setVisible(accessibility);
    setVisible(screen || accessibility);
}

bool PermissionBanner::showsScreenRecordingBlock() const
{
    // Answered from the values, not from the label's visibility, which would also be false while a
    // parent is hidden.
    return !m_values.isScreenCaptureTrusted;
}

bool PermissionBanner::showsAccessibilityBlock() const
{
    return !m_values.isAccessibilityTrusted;
}

int PermissionBanner::accessibilityTopPadding() const
{
    // The extra distance above the second block: the gap widget's 4 plus the added spacing of 2.
    return showsScreenRecordingBlock() && showsAccessibilityBlock() ? 6 : 0;
}

void PermissionBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor fill = orange();
    fill.setAlphaF(0.12);
    painter.fillRect(rect(), fill);
}

} // namespace tamso
