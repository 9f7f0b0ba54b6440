// Languages and the version in the caption: the language box, applying a translation file,
// and the caption composed from the window's (translated) caption and the program version.
#include "platform/core/PoFile.h"
#include "platform/widgets/Guard.h"
#include "rules/uLanguage.h"
#include "rules/uVersionInfo.h"
#include "rules/ustrres.h"
#include "ui/uFrmMain.h"
#include "ui/uTranslations.h"

#include <QFileInfo>

void TfrmMain::connectLanguages()
{
    // Picking an item and every keystroke in the editable box change its text.
    connect(ui.cbLanguage, &QComboBox::currentTextChanged, this, Guard::wrap([this] { cbLanguageChange(); }));
}

void TfrmMain::FillLanguageBox()
{
    QStringList files;
    Language::ListLanguageFiles(Translations::languageFolder(), files, QStringLiteral("*.po"));
    // The box lists the files; its text stays empty until the user picks or types.
    const QSignalBlocker quiet(ui.cbLanguage);
    ui.cbLanguage->clear();
    ui.cbLanguage->addItems(files);
    ui.cbLanguage->setCurrentIndex(-1);
    ui.cbLanguage->setEditText(QString());
}

void TfrmMain::ApplyLanguage(const QString& requested)
{
    const QString code =
        Language::effectiveCode(requested, Translations::arguments(), Language::processEnvironment());
    for (const QString& path :
         Language::candidateFiles(code, Translations::programFolder(), Translations::programBaseName())) {
        if (!QFileInfo(path).isFile())
            continue;
        // A file that cannot be read counts as not found.
        const std::optional<TPoFile> file = TPoFile::read(path);
        if (!file)
            continue;
        const QString platformPath = Language::platformFileFor(path);
        std::optional<TPoFile> platformFile;
        if (QFileInfo(platformPath).isFile())
            platformFile = TPoFile::read(platformPath);

        // The caption takes part in the translation as the window's own caption, not as composed.
        setWindowTitle(m_translatedCaption.isNull() ? InitialCaption : m_translatedCaption);
        Translations::apply(*file, platformFile);
        m_translatedCaption = windowTitle();
        // The link label keeps its link after the translated prefix.
        const QString linkPrefix = file->byIdentifier(QStringLiteral("TfrmMain.Label8.Caption"));
        if (!linkPrefix.isNull())
            showTranslationLink(linkPrefix);
        m_languageFile = path;
        ShowMotorsTexts();
        ShowVersionFactsTexts();
        return;
    }
}

void TfrmMain::ComposeCaption()
{
    const QString own = m_translatedCaption.isNull() ? InitialCaption : m_translatedCaption;
    setWindowTitle(InitialCaption + QStringLiteral(" (") + own + QStringLiteral(")   ver ") + VersionText(2));
    for (int slot = 4; slot <= 9; ++slot) {
        if (RepeatBoxes[slot])
            RepeatBoxes[slot]->setToolTip(RepeatBoxHint(slot));
    }
}

QString TfrmMain::VersionText(int count)
{
    return VersionInfo::VersionText(count);
}

void TfrmMain::cbLanguageChange()
{
    ApplyLanguage(Language::codeOfName(ui.cbLanguage->currentText()));
    ComposeCaption();
}
