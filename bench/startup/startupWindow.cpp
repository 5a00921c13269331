// The program's start up to its first shown window, then the end: what a user waits for
// before the main menu appears. Usage: fk_startup_window <local file>
#include "app/mainFakturo.h"
#include "data/dataModul.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoVurirora"));
    if (argc < 2)
        return 2;
    Tdm dm(QString::fromLocal8Bit(argv[1]));
    Tfakturo window(dm);
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
