#include "app/mainFakturo.h"
#include "data/dataModul.h"
#include "payments/zahlungenBefehl.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Runs without a window, so a cron job can call it.
    if (argc > 1 && qstrcmp(argv[1], "zahlungen") == 0) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        return runZahlungenCommand(app.arguments().mid(2), out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoVurirora"));
    Tdm dm;
    Tfakturo window(dm);
    window.show();
    return app.exec();
}
