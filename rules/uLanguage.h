#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The rules that pick a translation file, kept free of widgets: the language code of a file
// name or a typed text, the fall-backs when it is empty, and the places a file is looked for.
namespace Language {

// Reads an environment variable; empty when unset.
using Environment = std::function<QString(const QString& name)>;
Environment processEnvironment();

// Adds to list the names (no folder) of the non-directory entries of folder matching mask, in
// the order the folder listing gives them. True when list is then non-empty.
bool ListLanguageFiles(const QString& folder, QStringList& list, const QString& mask);

// One language the language box offers: the code of its file and the language's own name.
struct Choice
{
    QString code; // "de"
    QString name; // "Deutsch"
    bool operator==(const Choice&) const = default;
};
// The program's own translation files among fileNames ("<baseName>.<code>.po"; the platform's
// catalogues and anything else left out), one choice per code, sorted by name.
QList<Choice> choicesOf(const QStringList& fileNames, const QString& baseName);
// The language's name in that language, capitalised as a list item ("Deutsch", "Русский",
// "English"); the code itself for a code no locale knows.
QString ownName(const QString& code);
// The code of a file name "<baseName>.<code>.po"; empty for any other name.
QString codeOfFile(const QString& fileName, const QString& baseName);

// The two characters before the final three of text ("Quorvel.ru.po" -> "ru"); a text shorter
// than five characters gives its first two at most.
QString codeOfName(const QString& text);

// The argument after the last "--LANG", "-l" or "--lang" that has one; arguments exclude the
// program name.
QString codeOfCommandLine(const QStringList& arguments);

// code itself, or when empty: the command line, then LANG, LC_ALL and LC_MESSAGES.
QString effectiveCode(const QString& code, const QStringList& arguments, const Environment& env);

// The start-up code: the first two characters of LC_CTYPE.
QString startupCode(const Environment& env);

// A code that can take part in a file path: no folder separators and no "." or ".." of its own.
bool isUsableCode(const QString& code);

// The translation files for code in the order they are tried. The program's own is
// <languageFolder>/<baseName>.<ll>.po; before it come <exeDir>/<code>/<baseName>.po,
// <languageFolder>/<code>/<baseName>.po, the "locale" folder beside the executable and the system's
// locale folder (<code>/LC_MESSAGES/<baseName>.po). Each place is tried with the whole code
// ("ru_RU.UTF-8"), then with its language part ("ru_RU", "ru").
QStringList candidateFiles(const QString& code, const QString& exeDir, const QString& baseName);

// The platform texts' file beside found: "lclstrconsts" and found's name from its first "." on.
QString platformFileFor(const QString& found);

} // namespace Language
