/*
 * Builds the robot check's window and switches it between its states; the run itself is driven
 * from outside. The constructor creates the widgets, lays them out and turns the clicks on Start,
 * Cancel, Copy, Yes and Skip into signals, so no click changes the run's state here. Progress
 * comes back through the setters: the summary and the lines fill the upper part, while ask,
 * showRunning and showIdle each put the prompt row into one complete state. setRunning is separate
 * from the prompt and only enables or disables Start, Cancel and Copy.
 */
#include "ui/check/uFrmRobotCheck.h"

#include "platform/widgets/Guard.h"
#include "rules/ustrres.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Skipped leaves the switch and shares the grey below with a value that has no case, so a verdict
// added without a colour shows as if it were skipped.
QColor verdictColour(RobotCheck::Verdict verdict)
{
    switch (verdict) {
    case RobotCheck::Verdict::Pass:
        return QColor(0xc8, 0xf0, 0xc8);
    case RobotCheck::Verdict::Warn:
        return QColor(0xff, 0xe8, 0xa0);
    case RobotCheck::Verdict::Fail:
        return QColor(0xff, 0xb8, 0xb8);
    case RobotCheck::Verdict::Skipped:
        break;
    }
    return QColor(0xe4, 0xe4, 0xe4);
}

// The caption is looked up by key once, at creation; the parent owns the button.
QPushButton* button(QWidget* parent, const char* name, const char* key)
{
    auto* b = new QPushButton(ustrres::byKey(key), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// Qt::Window keeps this a window of its own even with a parent, which still owns it.
TfrmRobotCheck::TfrmRobotCheck(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmRobotCheck"));
    setWindowTitle(ustrres::byKey("chktitle"));
    resize(1040, 620);

    lbCheckSummary = new QLabel(this);
    lbCheckSummary->setObjectName(QStringLiteral("lbCheckSummary"));
    QFont bold = lbCheckSummary->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lbCheckSummary->setFont(bold);
    lbCheckSummary->setWordWrap(true);

    // Five columns and no rows yet; the order of the headers must match that of the cells in
    // setLines.
    listCheck = new QTableWidget(0, 5, this);
    listCheck->setObjectName(QStringLiteral("listCheck"));
    listCheck->setAccessibleName(ustrres::byKey("chktitle"));
    listCheck->setHorizontalHeaderLabels({ustrres::byKey("chkcolpart"), ustrres::byKey("chkcolverdict"),
                                          ustrres::byKey("chkcolvalue"), ustrres::byKey("chkcolrange"),
                                          ustrres::byKey("chkcolhint")});
    listCheck->verticalHeader()->hide();
    listCheck->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listCheck->setSelectionBehavior(QAbstractItemView::SelectRows);
    listCheck->setWordWrap(true);
    // Part and verdict as wide as they need; the texts share the rest and wrap, so that what to
    // look at is always in view.
    listCheck->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // These two must follow the call without a column, which sets the mode of all columns and
    // would undo them.
    listCheck->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    listCheck->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    listCheck->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row heights follow the wrapped text, which would otherwise be cut off in the narrow columns.
    listCheck->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    lbCheckPrompt = new QLabel(this);
    lbCheckPrompt->setObjectName(QStringLiteral("lbCheckPrompt"));
    lbCheckPrompt->setWordWrap(true);
    // Room for three lines is kept even when the prompt is empty, so the table does not jump as
    // questions come and go: a font 16 pixels high reserves 48.
    lbCheckPrompt->setMinimumHeight(lbCheckPrompt->fontMetrics().height() * 3);
    btnCheckYes = button(this, "btnCheckYes", "chkbtnrun");
    btnCheckSkip = button(this, "btnCheckSkip", "chkbtnskip");
    btnCheckStart = button(this, "btnCheckStart", "chkbtnstart");
    btnCheckCancel = button(this, "btnCheckCancel", "chkbtncancel");
    btnCheckCopy = button(this, "btnCheckCopy", "chkbtncopy");
    // Bound to the Options page's clock action, whose caption it shows.
    btnCheckSetTime = new QPushButton(this);
    btnCheckSetTime->setObjectName(QStringLiteral("btnCheckSetTime"));
    btnCheckClose = button(this, "btnCheckClose", "chkbtnclose");

    auto* prompt = new QHBoxLayout;
    prompt->addWidget(lbCheckPrompt, 1);
    prompt->addWidget(btnCheckYes);
    prompt->addWidget(btnCheckSkip);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCheckStart);
    buttons->addWidget(btnCheckCancel);
    buttons->addWidget(btnCheckCopy);
    buttons->addWidget(btnCheckSetTime);
    buttons->addStretch(1);
    buttons->addWidget(btnCheckClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbCheckSummary);
    layout->addWidget(listCheck, 1);
    layout->addLayout(prompt);
    layout->addLayout(buttons);

    connect(btnCheckStart, &QPushButton::clicked, this, [this] { emit startClicked(); });
    connect(btnCheckCancel, &QPushButton::clicked, this, [this] { emit cancelClicked(); });
    connect(btnCheckCopy, &QPushButton::clicked, this, [this] { emit copyClicked(); });
    connect(btnCheckYes, &QPushButton::clicked, this, [this] { emit answered(true); });
    connect(btnCheckSkip, &QPushButton::clicked, this, [this] { emit answered(false); });
    connect(btnCheckClose, &QPushButton::clicked, this, Guard::wrap([this] { close(); }));

    // The window starts idle; with no rows in the table yet, setRunning(false) leaves Copy
    // disabled.
    setSummary(ustrres::byKey("chkintro"));
    showIdle();
    setRunning(false);
}

// The accessible name is set along with the text, so that assistive tools get the current message
// too.
void TfrmRobotCheck::setShown(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setAccessibleName(text);
}

void TfrmRobotCheck::setSummary(const QString& text)
{
    setShown(lbCheckSummary, text);
}

// Takes the whole list each time, not just new lines. setRowCount drops surplus rows with their
// items, and the remaining cells are reused.
void TfrmRobotCheck::setLines(const QList<RobotCheck::Line>& lines)
{
    listCheck->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        const RobotCheck::Line& l = lines[r];
        const QStringList cells{l.part, RobotCheck::verdictText(l.verdict), l.value, l.range, l.hint};
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = listCheck->item(r, c);
            // Rows just added have no items yet; setItem hands the new one to the table.
            if (!item) {
                item = new QTableWidgetItem;
                listCheck->setItem(r, c, item);
            }
            item->setText(cells[c]);
            item->setToolTip(cells[c]);
            item->setBackground(c == 1 ? verdictColour(l.verdict) : QBrush());
        }
    }
    // An empty list has no last row to scroll to: the index would be -1.
    if (!lines.isEmpty())
        listCheck->scrollToItem(listCheck->item(int(lines.size()) - 1, 0));
}

void TfrmRobotCheck::ask(const QString& question, const QString& yesCaption)
{
    setShown(lbCheckPrompt, question);
    btnCheckYes->setText(yesCaption);
    btnCheckYes->setVisible(true);
    btnCheckSkip->setVisible(true);
    btnCheckYes->setFocus();
}

// Skip stays available while something runs and emits answered(false), just as it does for a
// question.
void TfrmRobotCheck::showRunning(const QString& what)
{
    setShown(lbCheckPrompt, what);
    btnCheckYes->setVisible(false);
    btnCheckSkip->setVisible(true);
}

void TfrmRobotCheck::showIdle()
{
    setShown(lbCheckPrompt, QString());
    btnCheckYes->setVisible(false);
    btnCheckSkip->setVisible(false);
}

// Copy depends on the row count at the moment of this call, and setLines does not refresh it: fill
// the table before calling this with false.
void TfrmRobotCheck::setRunning(bool running)
{
    btnCheckStart->setEnabled(!running);
    btnCheckCancel->setEnabled(running);
    btnCheckCopy->setEnabled(!running && listCheck->rowCount() > 0);
}
