#include "platform/widgets/Guard.h"
#include "ui/uProgram.h"

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));
    // Ties the window to its menu entry, so that docks and Wayland compositors show its icon.
    app.setDesktopFileName(QStringLiteral("io.github.quorvel.Quorvel"));
    Program::create();
    const int rc = app.exec();
    Program::destroy();
    return rc;
}
