/*
 * Reads and replaces the visible texts of a tree of Qt objects, using a translation file keyed by
 * identifiers. textsOf() walks the tree, asks has() which properties each object offers and takes
 * their current values from valueOf(); translate() looks up each identifier and writes the
 * differing texts back through setValue(). These three functions must agree on which types carry
 * which property. Apart from that, setPlatformTexts() keeps one translator installed in the
 * application that answers Qt's requests for standard button texts.
 */
#include "platform/widgets/Translator.h"

#include "platform/widgets/Actions.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

namespace Translator {
namespace {

// The tab widget whose page w is, when it is one.
QTabWidget* tabOf(const QObject* w)
{
    const QWidget* page = qobject_cast<const QWidget*>(w);
    if (!page || !page->parentWidget())
        return nullptr;
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. The indexOf() test below also rejects a widget that merely sits in a similar
    // nest without being a page.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack)
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    if (!tabs || tabs->indexOf(const_cast<QWidget*>(page)) < 0)
        return nullptr;
    return tabs;
}

// Named descendants, not entering other windows (a dialog owned by the main window has its own
// texts).
void collect(QObject* object, QList<QObject*>& out)
{
    for (QObject* child : object->children()) {
        // Skips the whole subtree below such a window. A QMenu is a popup window as well, so a
        // menu's texts are reached by passing the menu in alsoOwned.
        if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
            continue;
        // An unnamed object gets no entry because its identifier would lack a name, but its
        // children are still searched: a named button may sit in an unnamed container.
        if (!child->objectName().isEmpty())
            out << child;
        collect(child, out);
    }
}

} // namespace

// These names form the last part of the identifiers looked up in the translation file, so changing
// one makes its entries unfindable.
QString propertyName(Property p)
{
    switch (p) {
    case Property::Caption:
        return QStringLiteral("Caption");
    case Property::Hint:
        return QStringLiteral("Hint");
    case Property::Text:
        return QStringLiteral("Text");
    case Property::Lines:
        return QStringLiteral("Lines");
    }
    return QString();
}

bool has(const QObject* c, Property p)
{
    // Actions and menus are settled before the general widget rules; a QMenu is a QWidget and
    // would otherwise be offered a hint as well.
    if (qobject_cast<const TAction*>(c))
        return p == Property::Caption || p == Property::Hint;
    if (qobject_cast<const QAction*>(c)) // a menu item: its tool tip is only its caption again
        return p == Property::Caption;
    if (qobject_cast<const QMenu*>(c))
        return p == Property::Caption;
    const auto* w = qobject_cast<const QWidget*>(c);
    if (!w)
        return false;
    switch (p) {
    case Property::Caption:
        return w->isWindow() || tabOf(w) || qobject_cast<const QGroupBox*>(w) ||
               qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w);
    case Property::Hint:
        return true;
    case Property::Text:
        return qobject_cast<const QLineEdit*>(w) != nullptr;
    case Property::Lines:
        return qobject_cast<const QPlainTextEdit*>(w) != nullptr;
    }
    return false;
}

// Callers are expected to ask has() first; a property the object lacks gives a null string.
QString valueOf(const QObject* c, Property p)
{
    if (const auto* a = qobject_cast<const TAction*>(c))
        return p == Property::Caption ? a->caption() : p == Property::Hint ? a->hint() : QString();
    if (const auto* a = qobject_cast<const QAction*>(c))
        return p == Property::Caption ? a->text() : p == Property::Hint ? a->toolTip() : QString();
    if (const auto* m = qobject_cast<const QMenu*>(c))
        return p == Property::Caption ? m->title() : QString();
    const auto* w = qobject_cast<const QWidget*>(c);
    if (!w)
        return QString();
    switch (p) {
    case Property::Caption:
        // The tab test comes first because a page can itself be a group box or label: a QGroupBox
        // used as a page yields its tab's text, not its title. setValue() tests in the same order,
        // so what is read here is what gets replaced there.
        if (const QTabWidget* tabs = tabOf(w))
            return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)));
        if (const auto* g = qobject_cast<const QGroupBox*>(w))
            return g->title();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            return b->text();
        if (const auto* l = qobject_cast<const QLabel*>(w))
            return l->text();
        // Tested last, so a button or label shown as a window of its own yields its text rather
        // than its window title.
        if (w->isWindow())
            return w->windowTitle();
        return QString();
    case Property::Hint:
        return w->toolTip();
    case Property::Text:
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            return e->text();
        return QString();
    case Property::Lines:
        if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
            return m->toPlainText();
        return QString();
    }
    return QString();
}

// Mirrors valueOf() branch by branch; a new type or property has to be added to both and to has().
// A property the object lacks is ignored.
void setValue(QObject* c, Property p, const QString& value)
{
    if (auto* a = qobject_cast<TAction*>(c)) {
        if (p == Property::Caption)
            a->setCaption(value);
        else if (p == Property::Hint)
            a->setHint(value);
        return;
    }
    if (auto* a = qobject_cast<QAction*>(c)) {
        if (p == Property::Caption)
            a->setText(value);
        else if (p == Property::Hint)
            a->setToolTip(value);
        return;
    }
    if (auto* m = qobject_cast<QMenu*>(c)) {
        if (p == Property::Caption)
            m->setTitle(value);
        return;
    }
    auto* w = qobject_cast<QWidget*>(c);
    if (!w)
        return;
    switch (p) {
    case Property::Caption:
        if (QTabWidget* tabs = tabOf(w))
            tabs->setTabText(tabs->indexOf(w), value);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(value);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(value);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(value);
        else if (w->isWindow())
            w->setWindowTitle(value);
        break;
    case Property::Hint:
        w->setToolTip(value);
        break;
    case Property::Text:
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(value);
        break;
    case Property::Lines:
        if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(value);
        break;
    }
}

QList<Text> textsOf(QObject* owner, const QString& ownerClass, const SkipRule& skip,
                    const QList<QObject*>& alsoOwned)
{
    // The owner comes first, then its named descendants depth first, then each extra object with
    // its own. An extra object that is also found below the owner is listed twice.
    QList<QObject*> components{owner};
    collect(owner, components);
    for (QObject* o : alsoOwned) {
        // Taken without the window and name tests of collect(), which is how menus and objects
        // outside the owner's tree get in.
        components << o;
        collect(o, components);
    }
    QList<Text> out;
    for (QObject* c : components) {
        for (Property p : {Property::Caption, Property::Hint, Property::Text, Property::Lines}) {
            // The skip rule may be empty; then everything has() admits is listed.
            if (!has(c, p) || (skip && skip(c, p)))
                continue;
            Text t;
            t.component = c;
            t.property = p;
            // With ownerClass "TMain", the owner's own caption becomes "TMain.Caption" and that of
            // its child "btnOk" becomes "TMain.btnOk.Caption".
            t.identifier = c == owner ? ownerClass + QLatin1Char('.') + propertyName(p)
                                      : ownerClass + QLatin1Char('.') + c->objectName() + QLatin1Char('.') +
                                            propertyName(p);
            t.value = valueOf(c, p);
            out << t;
        }
    }
    return out;
}

void translate(QObject* owner, const QString& ownerClass, const TPoFile& file, const SkipRule& skip,
               const QList<QObject*>& alsoOwned)
{
    // The list is complete before the first text is written, so the values compared are those from
    // before the run.
    for (const Text& t : textsOf(owner, ownerClass, skip, alsoOwned)) {
        const QString translated = file.byIdentifier(t.identifier);
        // Null means there is no translation and leaves the text as it stands; an empty but
        // non-null string is written. Equal texts are not set again, which spares needless change
        // signals.
        if (!translated.isNull() && translated != t.value)
            setValue(t.component, t.property, translated);
    }
}

// Each English text serves twice: as the fallback search key in the translation file and as the
// source text Qt asks for. It must match Qt's spelling exactly, including the "&".
const QList<PlatformText>& platformTexts()
{
    // The English texts are the ones Qt's platform theme asks to have translated.
    static const QList<PlatformText> texts = {
        {"rsmbok", "OK"},
        {"rsmbcancel", "Cancel"},
        {"rsmbyes", "&Yes"},
        {"rsmbno", "&No"},
        {"rsmbyestoall", "Yes to &All"},
        {"rsmbnotoall", "N&o to All"},
        {"rsmbabort", "Abort"},
        {"rsmbretry", "Retry"},
        {"rsmbignore", "Ignore"},
        {"rsmbclose", "Close"},
        {"rsmbsave", "Save"},
        {"rsmbsaveall", "Save All"},
        {"rsmbopen", "Open"},
        {"rsmbapply", "Apply"},
        {"rsmbreset", "Reset"},
        {"rsmbhelp", "Help"},
        {"rsmbdiscard", "Discard"},
        {"rsmbdontsave", "Don't Save"},
        {"rsmbclosewithoutsaving", "Close without Saving"},
        {"rsmbrestoredefaults", "Restore Defaults"},
    };
    return texts;
}

namespace {

// Answers Qt's requests for its standard button texts from the platform translation file.
class PlatformTranslator : public QTranslator
{
public:
    explicit PlatformTranslator(const TPoFile& file)
    {
        for (const PlatformText& t : platformTexts()) {
            // The identifier takes precedence over the English text: for Yes,
            // "lclstrconsts.rsmbyes" is tried first, then the msgid "&Yes". A text found by
            // neither is left out, so Qt falls back to its own.
            QString s = file.byIdentifier(QStringLiteral("lclstrconsts.") + QLatin1String(t.key));
            if (s.isNull())
                s = file.byMsgid(QString::fromUtf8(t.english));
            if (!s.isNull())
                m_texts.insert(QString::fromUtf8(t.english), s);
        }
    }
    // No translation file is loaded into the base class, which would therefore call itself empty;
    // Qt announces a language change on installing only when the translator is not empty.
    bool isEmpty() const override { return m_texts.isEmpty(); }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // Other contexts get a null string, which makes Qt go on to the next translator. Without
        // this test an "Open" or "Close" from any other part of the program would be replaced too.
        if (qstrcmp(context, "QPlatformTheme") != 0 && qstrcmp(context, "QDialogButtonBox") != 0 &&
            qstrcmp(context, "QMessageBox") != 0)
            return QString();
        return m_texts.value(QString::fromUtf8(sourceText));
    }

private:
    QHash<QString, QString> m_texts;
};

// Owns the one installed translator; Qt itself keeps only a plain pointer to it.
std::unique_ptr<PlatformTranslator>& installed()
{
    static std::unique_ptr<PlatformTranslator> t;
    return t;
}

} // namespace

void setPlatformTexts(const std::optional<TPoFile>& file)
{
    auto& current = installed();
    // The old translator is taken out of the application before it is destroyed, as Qt would
    // otherwise keep a dangling pointer. Without a new file this removal is all that happens, and
    // Qt's own texts return.
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    if (!file)
        return;
    // The constructor copies the texts it needs, so the file need not outlive this call.
    current = std::make_unique<PlatformTranslator>(*file);
    QCoreApplication::installTranslator(current.get());
}

} // namespace Translator
