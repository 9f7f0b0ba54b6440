// Writes the translation template from the program itself: it starts the windows and the
// controller as main() does and lists every translatable text with its identifier.
#include "platform/widgets/Guard.h"
#include "ui/uProgram.h"
#include "ui/uTranslations.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: quorvel-pot <output.pot>\n";
        return 2;
    }
    // The design language only: no translation may be applied at start.
    Translations::setArguments({});
    Translations::setProgramLocation(QStringLiteral("/nonexistent"), QStringLiteral("Quorvel"));
    Program::create();
    const QByteArray pot = Translations::potOf(Translations::collect());
    Program::destroy();

    QSaveFile out(args.at(1));
    if (!out.open(QIODevice::WriteOnly) || out.write(pot) != pot.size() || !out.commit()) {
        QTextStream(stderr) << "quorvel-pot: cannot write " << args.at(1) << "\n";
        return 1;
    }
    return 0;
}
