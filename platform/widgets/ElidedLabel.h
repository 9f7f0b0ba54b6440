#pragma once

#include <QLabel>

// A one-line label that, given less room than its text needs, shows the text cut in the middle
// ("/dev/tty…2 connected") and offers the whole text as its tooltip. Its text stays whole, so
// assistive technology reads all of it. keep: the share of its text's width it asks for at
// least (0: a few letters, 1: never cut), so that a layout short of room cuts the others first.
class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr, double keep = 0);

    QSize minimumSizeHint() const override;
    // What the label shows at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_keep;
};
