#pragma once

#include <QLabel>

// A one-line label that, given less room than its text needs, shows the text cut in the middle
// ("/dev/tty…2 connected") and offers the whole text as its tooltip. Its text stays whole, so
// assistive technology reads all of it. shrinks false: it never asks for less than its text
// (the layout takes the room from the others first).
class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr, bool shrinks = true);

    QSize minimumSizeHint() const override;
    // What the label shows at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_shrinks;
};
