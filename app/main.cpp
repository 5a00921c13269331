/*
 * Chooses between the command line and the window: a recognised verb runs without creating a
 * QApplication, otherwise the data module and main window start the event loop.
 */
#include "app/commandLine.h"
#include "app/mainFakturo.h"
#include "app/qtDeutsch.h"
#include "data/dataModul.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (isCommandLine(argc, argv))
        return runCommandLine(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoVurirora"));
    ladeQtDeutsch(app);
    Tdm dm;
    Tfakturo window(dm);
    window.show();
    return app.exec();
}
