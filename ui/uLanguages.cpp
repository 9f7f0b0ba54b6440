// Languages and the version in the caption: the language box, applying a translation file,
// and the caption composed from the window's (translated) caption and the program version.
#include "platform/core/PoFile.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "rules/uLanguage.h"
#include "rules/uVersionInfo.h"
#include "rules/ustrres.h"
#include "ui/uFrmMain.h"
#include "ui/uTranslations.h"

#include <QFileInfo>
#include <QScopeGuard>

void TfrmMain::connectLanguages()
{
    // Picking an item and every keystroke in the editable box change its text.
    connect(ui.cbLanguage, &QComboBox::currentTextChanged, this, Guard::wrap([this] { cbLanguageChange(); }));
    // Picking the language already selected changes no text, yet English picked while the design
    // texts are in force brings the English file's corrections.
    connect(ui.cbLanguage, &QComboBox::activated, this, Guard::wrap([this] {
                const QString picked = ui.cbLanguage->currentData().toString();
                const QString inForce = Language::codeOfFile(QFileInfo(m_languageFile).fileName(),
                                                             Translations::programBaseName());
                if (!picked.isEmpty() && picked != inForce)
                    cbLanguageChange();
            }));
}

void TfrmMain::FillLanguageBox()
{
    QStringList files;
    Language::ListLanguageFiles(Translations::languageFolder(), files, QStringLiteral("*.po"));
    // Each language once, by its own name; the one in force selected (English while the design
    // texts are).
    const QString active =
        m_languageFile.isEmpty()
            ? QStringLiteral("en")
            : Language::codeOfFile(QFileInfo(m_languageFile).fileName(), Translations::programBaseName());
    const QSignalBlocker quiet(ui.cbLanguage);
    ui.cbLanguage->clear();
    for (const Language::Choice& c : Language::choicesOf(files, Translations::programBaseName()))
        ui.cbLanguage->addItem(c.name, c.code);
    const int index = ui.cbLanguage->findData(active);
    ui.cbLanguage->setCurrentIndex(index);
    if (index < 0)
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
        // A language applied from elsewhere (start-up, a test, the check) shows in the box; one
        // typed there is left as typed.
        if (!m_typingLanguage)
            FillLanguageBox();
        ShowVersionFactsTexts();
        ShowScheduleTexts();
        ShowDocumentLinks();
        // After the texts are applied, so that it is said in the language just chosen.
        TellSkippedEntries(path, *file);
        if (platformFile)
            TellSkippedEntries(platformPath, *platformFile);
        return;
    }
}

void TfrmMain::TellSkippedEntries(const QString& path, const TPoFile& file)
{
    if (file.skippedLines().isEmpty() || m_skippedEntriesTold.contains(path))
        return;
    m_skippedEntriesTold << path;
    QStringList lines;
    for (const int line : file.skippedLines())
        lines << QString::number(line);
    Dialogs::showMessage(ustrres::translationskipped().arg(path, lines.join(QStringLiteral(", "))));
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
    // A language picked by its name, or a code typed into the box.
    const QString text = ui.cbLanguage->currentText();
    const int index = ui.cbLanguage->findText(text, Qt::MatchFixedString);
    m_typingLanguage = true;
    const auto done = qScopeGuard([this] { m_typingLanguage = false; });
    ApplyLanguage(index >= 0 ? ui.cbLanguage->itemData(index).toString() : Language::codeOfName(text));
    ComposeCaption();
}
