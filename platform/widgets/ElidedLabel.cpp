/*
 * Draws the label's text cut in the middle to fit the present width, leaving text() whole, and
 * lets painting keep the tooltip in step with what is cut.
 */
#include "platform/widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget* parent, double keep) : QLabel(parent), m_keep(keep)
{
    setTextFormat(Qt::PlainText);
}

QSize TElidedLabel::minimumSizeHint() const
{
    const QSize whole = sizeHint();
    if (m_keep >= 1)
        return whole;
    const QMargins m = contentsMargins();
    const int least =
        fontMetrics().horizontalAdvance(QStringLiteral("x\u2026x")) + m.left() + m.right() + 2 * margin();
    // With a whole width of 200, a least of 30 and keep 0.5 this gives 100; keep 0 gives 30. A
    // text narrower than least asks only for its own width.
    return {std::min(whole.width(), std::max(least, int(whole.width() * m_keep))), whole.height()};
}

QString TElidedLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(room, 0));
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    const QString shown = shownText();
    // The whole text where it does not show whole; none where it does.
    const QString tip = shown == text() ? QString() : text();
    // Painting owns the tooltip, so one set from outside is replaced at the next paint.
    if (toolTip() != tip)
        setToolTip(tip);
    QPainter painter(this);
    style()->drawItemText(&painter,
                          contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin())),
                          int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
