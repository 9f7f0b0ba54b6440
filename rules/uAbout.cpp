/*
 * Builds what the About page shows from a plain Settings value. ofThisBuild fills that value from
 * build macros, the Qt library and a folder search; the other functions turn it into memo lines or
 * links. An empty string means "not there" throughout, and each step drops such a value. The
 * folders and documents are looked up on disk at call time, so results can differ between calls.
 */
#include "rules/uAbout.h"

#include "rules/ustrres.h"

#include "rules/BuildSettings.h"
#include "rules/uVersionInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace About {
namespace {

// Both the file looked up on disk and the key by which documentLinksHtml tells this guide from the
// user guide.
const QString kGuide = QStringLiteral("TRANSLATING.md");

// An empty value takes its label with it, so that memoLines can drop the line by one emptiness
// test.
QString withLabel(const char* label, const QString& value)
{
    return value.isEmpty() ? QString() : QString::fromUtf8(label) + value;
}

} // namespace

QString documentationFolder(const QString& programFolder, const QString& relativeDocDir)
{
    const QDir program(programFolder);
    for (const QString& candidate : {relativeDocDir, QStringLiteral("doc")}) {
        const QString folder = QDir::cleanPath(program.absoluteFilePath(candidate));
        // An empty relativeDocDir would resolve to the program's own folder, which exists; this
        // test keeps it from passing as the documents' folder.
        if (!candidate.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QString();
}

Settings ofThisBuild(const QString& programFolder)
{
    Settings s;
    s.name = QStringLiteral("Quorvel");
    s.version = VersionInfo::VersionText(4);
    s.author = QStringLiteral(QUORVEL_ABOUT_AUTHOR);
    s.web1 = QStringLiteral(QUORVEL_ABOUT_WEB1);
    s.web2 = QStringLiteral(QUORVEL_ABOUT_WEB2);
    s.email = QStringLiteral(QUORVEL_ABOUT_EMAIL);
    s.messenger = QStringLiteral(QUORVEL_ABOUT_MESSENGER);
    s.translationRepo = QStringLiteral(QUORVEL_ABOUT_TRANSLATION_REPO);
    s.sourceRepo = QStringLiteral(QUORVEL_ABOUT_SOURCE_REPO);
    s.donate1 = QStringLiteral(QUORVEL_ABOUT_DONATE1);
    s.donate2 = QStringLiteral(QUORVEL_ABOUT_DONATE2);
    s.license = QStringLiteral(QUORVEL_ABOUT_LICENSE);
    // qVersion() reports the library loaded at run time, which may be newer than the one compiled
    // against.
    s.qtVersion = QString::fromLatin1(qVersion());
    s.documentation = documentationFolder(programFolder, QStringLiteral(QUORVEL_DOCDIR_FROM_PROGRAM));
    s.year = QStringLiteral(QUORVEL_RELEASE_YEAR);
    s.translateUrl = QStringLiteral(QUORVEL_TRANSLATE_URL);
    return s;
}

QStringList memoLines(const Settings& s)
{
    const QString dashes(40, QLatin1Char('-'));
    const QString title = s.version.isEmpty() ? s.name : s.name + QLatin1Char(' ') + s.version;
    const bool donations = !s.donate1.isEmpty() || !s.donate2.isEmpty();
    const QList<QStringList> groups = {
        {dashes, title, dashes},
        {withLabel("Author: ", s.author), s.web1, s.web2, withLabel("E-mail: ", s.email),
         withLabel("Messenger: ", s.messenger)},
        {withLabel("Translations: ", s.translationRepo), withLabel("Source code: ", s.sourceRepo)},
        {donations ? QStringLiteral("Поддержать автора:") : QString(), s.donate1, s.donate2},
        {withLabel("License: ", s.license), withLabel("Qt version: ", s.qtVersion),
         withLabel("Documentation: ", s.documentation)},
        {s.year},
    };
    QStringList lines;
    // The blank line goes in before a group and only after earlier output, so the memo neither
    // starts nor ends with one, and an emptied group leaves no double gap.
    for (const QStringList& group : groups) {
        QStringList shown;
        for (const QString& line : group) {
            if (!line.isEmpty())
                shown << line;
        }
        if (shown.isEmpty())
            continue;
        if (!lines.isEmpty())
            lines << QString();
        lines << shown;
    }
    return lines;
}

// With neither a page nor a guide file, both fields of the returned Link are empty.
Link translationLink(const Settings& s)
{
    if (!s.translateUrl.isEmpty())
        return {s.translateUrl, QUrl(s.translateUrl)};
    if (!s.documentation.isEmpty()) {
        const QString guide = QDir(s.documentation).filePath(kGuide);
        if (QFileInfo(guide).isFile())
            return {kGuide, QUrl::fromLocalFile(guide)};
    }
    return {};
}

QList<Link> documentLinks(const Settings& s)
{
    QList<Link> links;
    if (s.documentation.isEmpty())
        return links;
    for (const QString& name : {QStringLiteral("USERGUIDE.md"), kGuide}) {
        const QString file = QDir(s.documentation).filePath(name);
        if (QFileInfo(file).isFile())
            links.push_back({name, QUrl::fromLocalFile(file)});
    }
    return links;
}

QString documentLinksHtml(const QList<Link>& links)
{
    QStringList parts;
    for (const Link& l : links) {
        const QString what = l.shown == kGuide ? ustrres::abouttranslationguide() : ustrres::aboutuserguide();
        // Both values go into one arg() call: a path with a space holds "%20", which a second
        // chained arg() could take for a place marker. The URL is encoded first, then escaped for
        // the attribute.
        parts << QStringLiteral("<a href=\"%1\">%2</a>")
                     .arg(l.target.toString(QUrl::FullyEncoded).toHtmlEscaped(), what.toHtmlEscaped());
    }
    // The label is escaped before the links are put in; escaping afterwards would show their tags
    // as text.
    return parts.isEmpty()
               ? QString()
               : ustrres::aboutdocuments().toHtmlEscaped().arg(parts.join(QStringLiteral(" &middot; ")));
}

} // namespace About
