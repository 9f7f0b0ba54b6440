#include "ui/commands/uConsoleView.h"

#include "rules/uConsole.h"

#include <QScrollBar>
#include <QTextBlock>

TConsole::TConsole(QWidget* parent) : QPlainTextEdit(parent)
{
    // The document drops its first blocks itself beyond this, as it takes text. One block more
    // than the lines kept: a final line break closes the last line and leaves an empty block,
    // which is no line.
    setMaximumBlockCount(Console::kConsoleMaxLines + 1);
}

void TConsole::appendAnswer(const QString& answer)
{
    // Only what the console keeps goes into it: an answer of a hundred thousand lines put in
    // whole and then cut back costs the window seconds.
    bool replacesConsole = false;
    const QString shown = Console::shownAnswer(answer, &replacesConsole);
    if (replacesConsole) {
        setPlainText(shown);
    } else {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(shown);
    }
    // Lines of the console: a final line break closes the last line rather than opening a new one.
    // The block limit leaves at most one line too many, when the text ends without a line break.
    const int blocks = document()->blockCount();
    const int lines = document()->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
    const int excess = lines - Console::kConsoleMaxLines;
    if (excess > 0) {
        QTextCursor head(document());
        head.movePosition(QTextCursor::Start);
        head.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
        head.removeSelectedText();
    }
    moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
