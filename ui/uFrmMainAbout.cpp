// About page: its texts and the translation link.
#include "platform/widgets/EventHook.h"
#include "platform/widgets/Guard.h"
#include "ui/uFrmMain.h"
#include "ui/uTranslations.h"

#include "rules/BuildSettings.h"

#include <QDesktopServices>

void TfrmMain::connectAboutPage()
{
    // The guides open in the desktop's viewer for Markdown, through the same guard as any handler.
    connect(ui.lbDocuments, &QLabel::linkActivated, this,
            [](const QString& link) { Guard::guarded([&] { QDesktopServices::openUrl(QUrl(link)); }); });
    // A release of any mouse button counts as a click, since the event itself is not looked at.
    hookEvent(ui.Label8, QEvent::MouseButtonRelease, [this](QEvent*) {
        Label8Click();
        return false;
    });
}

void TfrmMain::fillAboutPage()
{
    // Both links are kept in members before the methods that show them run, as those read the
    // members and take no settings.
    const About::Settings settings = About::ofThisBuild(Translations::programFolder());
    ui.MemoAbout->setPlainText(About::memoLines(settings).join(QLatin1Char('\n')));
    const QString translator = QStringLiteral(QUORVEL_TRANSLATOR);
    ui.edTranslateAuthor->setText(translator.isEmpty() ? QString()
                                                       : QStringLiteral("Translate author: ") + translator);
    // Setting a text leaves the cursor at its end, so a long name would show its tail; position 0
    // brings the start into view.
    ui.edTranslateAuthor->setCursorPosition(0);
    m_translationLink = About::translationLink(settings);
    showTranslationLink(QStringLiteral("Translate: "));
    ui.Label8->setCursor(Qt::PointingHandCursor);
    m_documentLinks = About::documentLinks(settings);
    ShowDocumentLinks();
}

void TfrmMain::ShowDocumentLinks()
{
    ui.lbDocuments->setText(About::documentLinksHtml(m_documentLinks));
}

// The prefix comes from the caller and the link from the member, so the label can be written again
// with another prefix. With nothing to show, the prefix goes too.
void TfrmMain::showTranslationLink(const QString& prefix)
{
    ui.Label8->setText(m_translationLink.shown.isEmpty() ? QString() : prefix + m_translationLink.shown);
}

void TfrmMain::Label8Click()
{
    if (m_translationLink.target.isValid())
        QDesktopServices::openUrl(m_translationLink.target);
}
