// The least a Qt Widgets program does before its first window shows: the yardstick for
// the program's own start.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("fakturo"), &window));
    window.resize(956, 788);
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
