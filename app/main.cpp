#include "Guard.h"
#include "uProgram.h"

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));
    Program::create();
    const int rc = app.exec();
    Program::destroy();
    return rc;
}
