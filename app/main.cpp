#include "Guard.h"
#include "uProgram.h"

#include <QIcon>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/quorvel.svg")));
    Program::create();
    const int rc = app.exec();
    Program::destroy();
    return rc;
}
