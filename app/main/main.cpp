#include "app/commandLine.h"
#include "app/mainFakturo.h"
#include "app/qtDeutsch.h"
#include "app/version.h"
#include "data/dataModul.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (isCommandLine(argc, argv))
        return runCommandLine(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoVurirora"));
    ladeQtDeutsch(app);
    QApplication::setApplicationVersion(fakturoVersion());
    // Lets the desktop match the window to the installed entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("ch.fakturo.Fakturo"));
    Tdm dm;
    Tfakturo window(dm);
    window.show();
    return app.exec();
}
