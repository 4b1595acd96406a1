/*
 * Lays out the goal form and paints the tile that stands for adding a goal. The form reports
 * typing, submitting, cancelling and dismissing through callbacks and acts on none of them itself
 * except dismissal, which hides it; an unset callback is skipped. Text flows both ways, out
 * through onTitleEdited and in through setTitleText(), and both ways end in updateCreateButton(),
 * so the button matches the field.
 */
#include "Board/AddGoalSheet.h"

#include "Board/BoardButton.h"
#include "Columns/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tamso {

AddGoalSheet::AddGoalSheet(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemColor::windowBackground());
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    // The dialog takes its size from the layout, so its height follows the wrapped prompt and the
    // user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_title = new QLabel(this);
    QFont titleFont;
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    QPalette secondary = m_prompt->palette();
    secondary.setColor(QPalette::WindowText, SystemColor::secondary());
    m_prompt->setPalette(secondary);
    m_field = new QLineEdit(this);
    // 390 less the two side margins of 28 leaves 334, so the layout by itself already asks for at
    // least the sheet's width.
    m_field->setMinimumWidth(sheetWidth - 56);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new BoardButton(BoardButton::Look::bordered, this);
    m_cancel->setTint(SystemColor::primary());
    m_create = new BoardButton(BoardButton::Look::prominent, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);

    column->addWidget(m_title);
    column->addWidget(m_prompt);
    column->addWidget(m_field);
    column->addLayout(buttons);
    setFixedWidth(sheetWidth);

    // textEdited fires for the user's typing but not for setText(), so setTitleText() does not
    // echo back into onTitleEdited.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateCreateButton();
        if (onTitleEdited)
            onTitleEdited(text);
    });
    // Return is not held back by the disabled Create button: a blank title closes the sheet.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (onSubmit)
            onSubmit();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });
    connect(m_create, &QAbstractButton::clicked, this, [this] {
        if (onSubmit)
            onSubmit();
    });
    updateCreateButton();
}

void AddGoalSheet::setTexts(const Texts& texts)
{
    m_title->setText(texts.title);
    m_prompt->setText(texts.prompt);
    m_field->setPlaceholderText(texts.placeholder);
    m_cancel->setText(texts.cancel);
    m_create->setText(texts.create);
}

void AddGoalSheet::setTitleText(const QString& text)
{
    // setText() moves the caret to the end, so equal text is left alone; otherwise typing in the
    // middle would jump when the screen hands the same text back.
    if (m_field->text() != text)
        m_field->setText(text);
    updateCreateButton();
}

void AddGoalSheet::updateCreateButton()
{
    // Spaces alone do not count: "   " trims to nothing and disables the button, " a " enables it.
    m_create->setEnabled(!m_field->text().trimmed().isEmpty());
}

// Escape and closing the window come through here; Cancel does not, it only calls onCancel. The
// base call hides the dialog first, so onDismiss runs with the sheet already gone.
void AddGoalSheet::reject()
{
    QDialog::reject();
    if (onDismiss)
        onDismiss();
}

AddGoalTile::AddGoalTile(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(tileSize);
    setCursor(Qt::PointingHandCursor);
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    setFont(font);
}

void AddGoalTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(shape, QColor(0, 0, 0, isDown() ? 14 : 6));

    // Stroked inside the edge, in the tile's own foreground colour.
    QPen dashed(SystemColor::primary(), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths are counted in pen widths; with a pen of 1 that is 5 pixels drawn and 5 left
    // out.
    dashed.setDashPattern({5, 5});
    dashed.setMiterLimit(10);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    QPainterPath edge;
    // A pen straddles its path, so half its width comes off each side and off the radius (16 to
    // 15.5); the line then stays within the tile and parallel to the fill's corners.
    edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 15.5);
    painter.drawPath(edge);

    const QFontMetricsF metrics(font());
    const qreal symbol = 28;
    // Symbol, gap and one text line are centred as a block: with a line height of 16 the stack is
    // 54, top is (150 - 54) / 2 = 48 and the text starts at 86.
    const qreal stack = symbol + 10 + metrics.height();
    const qreal top = (height() - stack) / 2;
    paintSymbol(painter, QRectF((width() - symbol) / 2, top, symbol, symbol), QStringLiteral("plus.circle"), symbol,
                SystemColor::secondary(), font());
    painter.setPen(SystemColor::secondary());
    painter.setFont(font());
    painter.drawText(QRectF(0, top + symbol + 10, width(), metrics.height()), Qt::AlignCenter, text());
}

} // namespace tamso
