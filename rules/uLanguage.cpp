/*
 * Finds out which language is wanted and which translation files could serve it. One path lists a
 * folder's files and turns their names into sorted choices; the other takes a code from the
 * caller, the command line or the environment and expands it into an ordered list of paths. Those
 * paths are only built here, not checked for existence, so the caller tries them in turn.
 */
#include "rules/uLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace Language {

Environment processEnvironment()
{
    return [](const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); };
}

bool ListLanguageFiles(const QString& folder, QStringList& list, const QString& mask)
{
    const QDir dir(folder);
    // A missing folder adds nothing, but names already in list still make the result true.
    if (dir.exists())
        list << dir.entryList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    return !list.isEmpty();
}

QString codeOfFile(const QString& fileName, const QString& baseName)
{
    const QString prefix = baseName + QLatin1Char('.');
    const QString suffix = QStringLiteral(".po");
    // The size check refuses an empty code ("App..po") and a name whose prefix and suffix share
    // one dot ("App.po"). "App.ru.po" passes, and its middle 9 - 4 - 3 = 2 characters are "ru".
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix) ||
        fileName.size() <= prefix.size() + suffix.size())
        return QString();
    const QString code = fileName.mid(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    return code.contains(QLatin1Char('.')) ? QString() : code;
}

QString ownName(const QString& code)
{
    const QLocale locale(code);
    if (locale.language() == QLocale::C || code.isEmpty())
        return code;
    // The plain name: "en" alone is American English to QLocale.
    if (locale.language() == QLocale::English)
        return QStringLiteral("English");
    QString name = locale.nativeLanguageName();
    if (name.isEmpty())
        return code;
    // Upper-cases by the language's own rules, not the system's; name is known to be non-empty
    // here.
    name[0] = locale.toUpper(name.left(1)).at(0);
    return name;
}

QList<Choice> choicesOf(const QStringList& fileNames, const QString& baseName)
{
    QList<Choice> choices;
    for (const QString& file : fileNames) {
        const QString code = codeOfFile(file, baseName);
        if (code.isEmpty())
            continue;
        if (std::any_of(choices.cbegin(), choices.cend(), [&](const Choice& c) { return c.code == code; }))
            continue;
        choices << Choice{code, ownName(code)};
    }
    // Names can be equal, as "en" and "en_GB" both give "English"; comparing the codes, which are
    // unique by now, keeps the order fixed.
    std::sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.code < b.code;
    });
    return choices;
}

QString codeOfName(const QString& text)
{
    const qsizetype start = text.size() - 5; // position L-4, counting from 1
    return text.mid(qMax<qsizetype>(start, 0), 2);
}

QString codeOfCommandLine(const QStringList& arguments)
{
    QString code;
    // Stopping one short of the end ignores a final option without a value. The loop does not
    // break, so a later option overrides an earlier one.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--LANG") || a == QLatin1String("-l") || a == QLatin1String("--lang"))
            code = arguments.at(i + 1);
    }
    return code;
}

QString effectiveCode(const QString& code, const QStringList& arguments, const Environment& env)
{
    QString result = code;
    if (result.isEmpty())
        result = codeOfCommandLine(arguments);
    // The first non-empty value wins and the rest are not read; if all are empty, so is the
    // result.
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES"}) {
        if (!result.isEmpty())
            break;
        result = env(QLatin1String(name));
    }
    return result;
}

QString startupCode(const Environment& env)
{
    return env(QStringLiteral("LC_CTYPE")).left(2);
}

bool isUsableCode(const QString& code)
{
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String(".."))
        return false;
    return !code.contains(QLatin1Char('/')) && !code.contains(QLatin1Char('\\')) && !code.contains(QChar());
}

QStringList candidateFiles(const QString& code, const QString& exeDir, const QString& baseName)
{
    QStringList variants;
    if (!isUsableCode(code))
        return {};
    // "ru_RU.UTF-8" -> "ru_RU.UTF-8", "ru_RU", "ru"
    variants << code;
    QString rest = code;
    // Each cut works on what the last one left, so the "." must go before the "_".
    for (QChar cut : {QLatin1Char('.'), QLatin1Char('_')}) {
        const qsizetype at = rest.indexOf(cut);
        // ".._x" would leave ".." as its language part: a folder up from every search place.
        if (at > 0 && isUsableCode(rest.left(at))) {
            rest = rest.left(at);
            if (!variants.contains(rest))
                variants << rest;
        }
    }
    // Catches codes with other separators: "de-AT" has neither "." nor "_" and gets "de" here.
    const QString shortCode = code.left(2);
    if (!variants.contains(shortCode) && isUsableCode(shortCode))
        variants << shortCode;

    const QString languages = exeDir + QStringLiteral("/languages/");
    const QString po = baseName + QStringLiteral(".po");
    QStringList files;
    // All six places are tried for one variant before the next, so an exact match anywhere beats a
    // shorter code. "ru_RU.UTF-8" gives 3 variants and 18 paths.
    for (const QString& v : variants) {
        files << exeDir + QLatin1Char('/') + v + QLatin1Char('/') + po
              << languages + v + QLatin1Char('/') + po
              << exeDir + QStringLiteral("/locale/") + v + QLatin1Char('/') + po
              << exeDir + QStringLiteral("/locale/") + v + QStringLiteral("/LC_MESSAGES/") + po
              << QStringLiteral("/usr/share/locale/") + v + QStringLiteral("/LC_MESSAGES/") + po
              << languages + baseName + QLatin1Char('.') + v + QStringLiteral(".po");
    }
    return files;
}

QString platformFileFor(const QString& found)
{
    const QFileInfo info(found);
    const QString name = info.fileName();
    // Cutting at the first dot keeps the code: "App.ru.po" leads to "lclstrconsts.ru.po", "App.po"
    // to "lclstrconsts.po".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString tail = dot < 0 ? QString() : name.mid(dot);
    return info.path() + QStringLiteral("/lclstrconsts") + tail;
}

} // namespace Language
