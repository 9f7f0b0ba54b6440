#pragma once

#include <QPlainTextEdit>

// memoConsole: the Commands page's console. An editable plain text box that keeps the last
// Console::kConsoleMaxLines lines; the program's answers go on at its end, whatever the user's
// cursor or selection, and the view follows them there.
class TConsole : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TConsole(QWidget* parent = nullptr);

    // Appends one answer as the console shows it (Console::shownAnswer: only what it keeps),
    // cuts the oldest lines beyond the limit, and moves the cursor and the view to the end.
    void appendAnswer(const QString& answer);
};
