/*
 * Gathers the interface texts into identifier and English pairs, writes them out as a PO template,
 * and applies a loaded translation file to the same objects. Collecting and applying share the
 * class names, the bound-control filter and the extra menus, so an identifier written to the
 * template addresses the same text when a file comes back. Both work on the live windows and
 * controller, which must exist first. Folder, base name and arguments come from one shared
 * override record, with the running application as the fallback.
 */
#include "ui/uTranslations.h"

#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmConnectionOptions.h"
#include "ui/uFrmMain.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QTranslator>

namespace Translations {
namespace {

const QString kMainClass = QStringLiteral("TfrmMain");
const QString kOptionsClass = QStringLiteral("TfrmConnectionOptions");
const QString kControllerClass = QStringLiteral("TModuleMain");

struct Location
{
    QString folder;
    QString baseName;
    // Optional, so that an explicitly set empty list differs from no override at all; for the two
    // strings above, empty means not set.
    std::optional<QStringList> arguments;
};
Location& location()
{
    static Location l;
    return l;
}

// A control bound to an action shows the action's caption and hint: those are translated once,
// as the action's.
bool isBound(const QObject* c)
{
    const auto* button = qobject_cast<const QAbstractButton*>(c);
    if (!button)
        return false;
    for (TAction* a : ModuleMain->ActionList1->actions()) {
        if (a->boundControls().contains(const_cast<QAbstractButton*>(button)))
            return true;
    }
    return false;
}

bool skipBound(const QObject* c, Translator::Property p)
{
    // The property test comes first, so the search through the actions runs for captions and hints
    // only; a bound button's other properties are still handled.
    return (p == Translator::Property::Caption || p == Translator::Property::Hint) && isBound(c);
}

QList<QObject*> controllerExtras()
{
    return {ModuleMain->PopupMenu1, ModuleMain->PopupMenuScan};
}

// Stands in for a translation while a form sets its texts: every text the form marks
// translatable comes back as a numbered marker, so the texts that carry one after the form's
// retranslation are exactly the translatable ones.
class MarkingTranslator : public QTranslator
{
public:
    // A private-use code point, which ordinary interface text does not contain, so a marker cannot
    // be confused with a real caption.
    static constexpr QChar kMark = QChar(0xE000);
    QStringList sources;
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // translate() is const in QTranslator, yet each call must record its source text. The text
        // is appended before numbering, so the third one gets index 2 and comes back as "2"
        // between two marks.
        auto* self = const_cast<MarkingTranslator*>(this);
        self->sources << QString::fromUtf8(sourceText);
        return QString(kMark) + QString::number(sources.size() - 1) + QChar(kMark);
    }
    // The source text behind a marked value, or a null string.
    QString sourceOf(const QString& value) const
    {
        // The shortest marker is three characters: mark, one digit, mark. Text the form did not
        // route through the translator fails here and yields a null string.
        if (value.size() < 3 || value.front() != kMark || value.back() != kMark)
            return QString();
        bool ok = false;
        const int index = value.mid(1, value.size() - 2).toInt(&ok);
        return ok && index >= 0 && index < sources.size() ? sources.at(index) : QString();
    }
};

template <typename Form, typename Ui>
void collectForm(Form* window, Ui& ui, const QString& ownerClass, QList<Item>& out)
{
    if (!window)
        return;
    // What the window shows now, to be put back afterwards.
    const QList<Translator::Text> shown = Translator::textsOf(window, ownerClass);
    MarkingTranslator marker;
    QCoreApplication::installTranslator(&marker);
    ui.retranslateUi(window);
    QCoreApplication::removeTranslator(&marker);
    for (const Translator::Text& t : Translator::textsOf(window, ownerClass, skipBound)) {
        const QString english = marker.sourceOf(t.value);
        if (!english.isNull() && !english.isEmpty())
            out << Item{t.identifier, english};
    }
    // The marker is already removed here; without this loop the window would go on showing
    // numbered markers.
    for (const Translator::Text& t : shown)
        Translator::setValue(t.component, t.property, t.value);
}

} // namespace

QList<Item> collect()
{
    QList<Item> items;
    collectForm(frmMain, frmMain->ui, kMainClass, items);
    collectForm(frmConnectionOptions, frmConnectionOptions->ui, kOptionsClass, items);
    for (const Translator::Text& t :
         Translator::textsOf(ModuleMain, kControllerClass, {}, controllerExtras())) {
        // Texts of the controller object itself are left out; only those of its components and the
        // extra menus are kept.
        if (!t.value.isEmpty() && t.component != ModuleMain)
            items << Item{t.identifier, t.value};
    }
    int count = 0;
    const ustrres::Entry* entries = ustrres::entries(count);
    for (int i = 0; i < count; ++i)
        items << Item{QStringLiteral("ustrres.") + QLatin1String(entries[i].key),
                      QString::fromUtf8(entries[i].english)};
    return items;
}

namespace {

QByteArray quoted(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    // A newline only at the very end does not count: "a\n" stays on one line, while "a\nb" is
    // split.
    const bool multiline = utf8.contains('\n') && utf8.indexOf('\n') < utf8.size() - 1;
    // Works in one pass over the UTF-8 bytes, so added backslashes are not escaped again. Bytes of
    // multi-byte characters are all above the ASCII range and pass through unchanged.
    auto escape = [](const QByteArray& s) {
        QByteArray e;
        for (char c : s) {
            switch (c) {
            case '\\':
                e += "\\\\";
                break;
            case '"':
                e += "\\\"";
                break;
            case '\n':
                e += "\\n";
                break;
            case '\r':
                e += "\\r";
                break;
            case '\t':
                e += "\\t";
                break;
            default:
                e += c;
            }
        }
        return e;
    };
    if (!multiline)
        return '"' + escape(utf8) + '"';
    out = "\"\"";
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype nl = utf8.indexOf('\n', start);
        // Each piece keeps its newline. For "a\nb" the first runs from 0 to 2 and the second, with
        // no newline left, from 2 to 3, giving "a\n" and "b" on separate lines after the empty
        // opening string.
        const qsizetype end = nl < 0 ? utf8.size() : nl + 1;
        out += "\n\"" + escape(utf8.mid(start, end - start)) + '"';
        start = end;
    }
    return out;
}

} // namespace

QByteArray potOf(const QList<Item>& items)
{
    // The entry with an empty msgid is the PO header; its charset line matches the UTF-8 bytes
    // that quoted() produces.
    QByteArray out = "msgid \"\"\n"
                     "msgstr \"\"\n"
                     "\"Project-Id-Version: Quorvel\\n\"\n"
                     "\"MIME-Version: 1.0\\n\"\n"
                     "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                     "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    for (const Item& i : items) {
        out += "\n#: " + i.identifier.toUtf8() + '\n';
        // Several components share an English text: the context keeps their entries apart.
        out += "msgctxt " + quoted(i.identifier) + '\n';
        out += "msgid " + quoted(i.english) + '\n';
        out += "msgstr \"\"\n";
    }
    return out;
}

QString programFolder()
{
    const Location& l = location();
    return l.folder.isEmpty() ? QCoreApplication::applicationDirPath() : l.folder;
}

QString programBaseName()
{
    const Location& l = location();
    // completeBaseName() cuts only the last suffix, so "a.b.exe" gives "a.b".
    return l.baseName.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                : l.baseName;
}

void setProgramLocation(const QString& folder, const QString& baseName)
{
    location().folder = folder;
    location().baseName = baseName;
}

QString languageFolder()
{
    return programFolder() + QStringLiteral("/languages/");
}

QStringList arguments()
{
    const Location& l = location();
    // The application's own list starts with the program name, which mid(1) drops; an override is
    // returned as it is and must not include it.
    return l.arguments ? *l.arguments : QCoreApplication::arguments().mid(1);
}

void setArguments(const QStringList& arguments)
{
    location().arguments = arguments;
}

void apply(const TPoFile& file, const std::optional<TPoFile>& platformFile)
{
    // Resetting first keeps a text of the previously applied language from surviving where the new
    // file has no entry.
    ustrres::resetToEnglish();
    int count = 0;
    const ustrres::Entry* entries = ustrres::entries(count);
    for (int i = 0; i < count; ++i) {
        // The identifier is tried first, as it is specific to this string; the English text is the
        // fallback. If both lookups return null, the English set by the reset stays.
        QString text = file.byIdentifier(QStringLiteral("ustrres.") + QLatin1String(entries[i].key));
        if (text.isNull())
            text = file.byMsgid(QString::fromUtf8(entries[i].english));
        if (!text.isNull())
            ustrres::setText(QLatin1String(entries[i].key), text);
    }
    Translator::setPlatformTexts(platformFile);
    Translator::translate(frmMain, kMainClass, file, skipBound);
    Translator::translate(frmConnectionOptions, kOptionsClass, file, skipBound);
    Translator::translate(ModuleMain, kControllerClass, file, {}, controllerExtras());
}

} // namespace Translations
