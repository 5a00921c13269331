#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "ui/appError.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Tdm dm;
    Tlokal_settings ls(dm);
    TmyControl control(dm.controlDB_QY);
    ls.controlDB = &control;
    try {
        DB_Build(*ls.any_QY, control.get(QStringLiteral("user"), "gast"), control.get(QStringLiteral("gruppe"), "sys1"));
    } catch (const AppError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("zoVurirora"), e.message());
        return 1;
    }
    QLabel window(QStringLiteral("fakturo"));
    window.setWindowTitle(QStringLiteral("zoVurirora"));
    window.resize(956, 788);
    window.show();
    return app.exec();
}
