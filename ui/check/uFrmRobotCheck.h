#pragma once

#include "rules/uRobotCheck.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// The "Check robot..." window: the summary at the top, one row per part checked (part, verdict,
// measured value, range, what to look at), the question of the step that waits for the user with
// its two answers, and Start, Cancel, Copy, the clock's "Set time" button and Close. Non-modal;
// it shows what its run tells it and hands the user's clicks back.
class TfrmRobotCheck : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRobotCheck(QWidget* parent = nullptr);

    void setSummary(const QString& text);
    void setLines(const QList<RobotCheck::Line>& lines);
    // The question and its answers ("Run" or "Done", and "Skip"); an empty question shows only
    // what runs ("Checking: laser") with Skip.
    void ask(const QString& question, const QString& yesCaption);
    void showRunning(const QString& what);
    void showIdle();
    void setRunning(bool running);

    QLabel* lbCheckSummary = nullptr;
    QTableWidget* listCheck = nullptr;
    QLabel* lbCheckPrompt = nullptr;
    QPushButton* btnCheckYes = nullptr;
    QPushButton* btnCheckSkip = nullptr;
    QPushButton* btnCheckStart = nullptr;
    QPushButton* btnCheckCancel = nullptr;
    QPushButton* btnCheckCopy = nullptr;
    QPushButton* btnCheckSetTime = nullptr;
    QPushButton* btnCheckClose = nullptr;

signals:
    void startClicked();
    void cancelClicked();
    void answered(bool yes);
    void copyClicked();

private:
    static void setShown(QLabel* label, const QString& text);
};
