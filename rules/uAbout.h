#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The About page's texts, from the build settings and what the running program finds: the
// memo's lines and the translation link.
namespace About {

struct Settings
{
    QString name;    // "Quorvel"
    QString version; // "0.1.0.1"; empty without a version resource
    QString author;
    QString web1;
    QString web2;
    QString email;
    QString messenger;
    QString translationRepo;
    QString sourceRepo;
    QString donate1;
    QString donate2;
    QString license;
    QString qtVersion;     // the Qt the program runs on
    QString documentation; // the documents' folder; empty when there is none
    QString year;
    QString translateUrl; // the translation project's web page; empty when none is configured
};

// The documents' folder of a program in programFolder: the installed one (relativeDocDir from
// the program's folder), else doc/ beside a program that is not installed; empty when neither exists.
QString documentationFolder(const QString& programFolder, const QString& relativeDocDir);

// This build's settings, with the documents found from programFolder.
Settings ofThisBuild(const QString& programFolder);

// The memo's lines: groups separated by one blank line; a line whose setting is empty is left
// out, and so is a group left with nothing (the donation heading has no line of its own).
QStringList memoLines(const Settings& settings);

struct Link
{
    QString shown; // after the label's "Translate: "; empty when there is nothing to open
    QUrl target;
};
// The configured web page, else the translating guide among the documents.
Link translationLink(const Settings& settings);

// The user guide and the translating guide among the documents, those that are there, in that
// order; shown is the file's name.
QList<Link> documentLinks(const Settings& settings);
// The links as the About page shows them, in the language in force: "Documentation:" and a link
// per document named by what it is; empty without documents.
QString documentLinksHtml(const QList<Link>& links);

} // namespace About
