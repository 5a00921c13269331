#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The login tab: user, group and the cloud database account. The login itself reads
// none of these edits (the session user comes from the control store).
class TloginPage : public QWidget
{
    Q_OBJECT
public:
    explicit TloginPage(QWidget *parent = nullptr);

    QLabel *heading_LB;
    QLineEdit *userName_ED;
    QLineEdit *passwort_ED;
    QLineEdit *gruppe_ED;
    QLineEdit *dbserver_ED;
    QLineEdit *DBServerPort_ED;
    QLineEdit *DBName_ED;
    QLineEdit *DBUser_ED;
    QLineEdit *DBPasswort_ED;
    QPushButton *passwortAnzeigen_BT;
    QPushButton *passwortAnzeigen2_BT;
    QPushButton *login_BT;
};
