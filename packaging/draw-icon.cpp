// Writes the desktop icon as a PNG: quorvel-draw-icon SIDE FILE. Runs at build time, without a display.
#include "rules/uRobotIcon.h"

#include <QString>
#include <cstdio>

int main(int argc, char* argv[])
{
    bool ok = false;
    const int side = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
    if (!ok || side < 16 || side > 1024) {
        std::fprintf(stderr, "usage: quorvel-draw-icon SIDE FILE (SIDE 16 to 1024)\n");
        return 2;
    }
    if (!RobotIcon::image(side, Qt::transparent).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "quorvel-draw-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
