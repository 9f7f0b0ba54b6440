// About page: its texts and the translation link.
#include "EventHook.h"
#include "uFrmMain.h"

#include "BuildSettings.h"

#include <QDesktopServices>
#include <QUrl>

void TfrmMain::connectAboutPage()
{
    hookEvent(ui.Label8, QEvent::MouseButtonRelease, [this](QEvent*) {
        Label8Click();
        return false;
    });
}

void TfrmMain::fillAboutPage()
{
    const QString dashes(40, QLatin1Char('-'));
    const QStringList lines = {
        dashes,
        QStringLiteral("Quorvel"),
        dashes,
        QString(),
        QStringLiteral("Author: ") + QStringLiteral(QUORVEL_ABOUT_AUTHOR),
        QStringLiteral(QUORVEL_ABOUT_WEB1),
        QStringLiteral(QUORVEL_ABOUT_WEB2),
        QStringLiteral("E-mail: ") + QStringLiteral(QUORVEL_ABOUT_EMAIL),
        QStringLiteral("Messenger: ") + QStringLiteral(QUORVEL_ABOUT_MESSENGER),
        QString(),
        QStringLiteral("Translations: ") + QStringLiteral(QUORVEL_ABOUT_TRANSLATION_REPO),
        QStringLiteral("Source code: ") + QStringLiteral(QUORVEL_ABOUT_SOURCE_REPO),
        QString(),
        QStringLiteral("Поддержать автора:"),
        QStringLiteral(QUORVEL_ABOUT_DONATE1),
        QStringLiteral(QUORVEL_ABOUT_DONATE2),
        QString(),
        QStringLiteral("2016"),
    };
    ui.MemoAbout->setPlainText(lines.join(QLatin1Char('\n')));
    ui.edTranslateAuthor->setText(QStringLiteral("Translate author: ") + QStringLiteral(QUORVEL_TRANSLATOR));
    ui.edTranslateAuthor->setCursorPosition(0);
    ui.Label8->setText(QStringLiteral("Translate: ") + QStringLiteral(QUORVEL_TRANSLATE_URL));
    ui.Label8->setCursor(Qt::PointingHandCursor);
}

void TfrmMain::Label8Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(QUORVEL_TRANSLATE_URL)));
}
