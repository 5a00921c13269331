#pragma once

#include "gui/ui/fkScreen.h"
#include "data/lokalSettings.h"

#include <QFrame>

class FkSwitch;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QWidget;

// The single-field editor: edits a copy of one control's value on a page of its own and
// hands back one of its own controls with the new value. It never touches the database
// nor the asking screen's control.
class TeditPart_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit TeditPart_Frame(QWidget *parent = nullptr);

    // Starts an edit of obj. Raises "Keine CallBack Funktion für editPart Frame" without
    // backFunction and "Feldtyp in editPartFrame nicht unterstützt" for a control of
    // another kind (the page of the previous edit then stays).
    void runEdit(const QString &wasEdit, QObject *obj, TeditPartCallBack backFunction, int feldID);
    // Confirms: calls the answer with the control holding the value.
    void ok_BTClick();
    void comboEdit_ListBoxItemClick(QListWidgetItem *item);
    // The six time and date buttons, by the button's tag.
    void editPart_Time_Now_BTClick(QObject *button);
    bool returnPressed() override { return false; }

    // The kind a control would be edited as; isWrong when it is not supported.
    static TCallTyp kindOf(const QObject *obj);

    int fieldID() const { return m_fieldID; }
    QObject *objectPassed() const { return m_objectPassed; }
    TCallTyp aufrufObject() const { return m_aufrufObject; }

    QLabel *editPart_LB;
    QPushButton *ok_BT;
    QStackedWidget *partEdit_TC;
    QWidget *edit_TI;
    QWidget *memo_TI;
    QWidget *switchBox_TI;
    QWidget *comboBox_TI;
    QWidget *comboEdit_TI;
    QWidget *time_TI;
    QWidget *Date_TI;
    QWidget *stringList_TI;
    QLineEdit *edit_ED;
    QPlainTextEdit *editPart_memo_MM;
    FkSwitch *editPart_Switch_SW;
    QCheckBox *myCheckBox;
    QComboBox *comboBox_CB;
    QListWidget *comboBox_ListBox;
    QComboBox *comboEdit_CB;
    QLineEdit *comboEdit_ED;
    QListWidget *comboEdit_ListBox;
    QTimeEdit *editPart_Time_TT;
    QDateEdit *editPart_Date_DT;
    QListWidget *stringList_LV;

Q_SIGNALS:
    // Escape: the user abandons the edit (the main window treats it as its back button).
    void abandonRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *stepButton(const QString &caption, int tag, const QString &name);
    void buildTextPages(const QFont &inputFont);
    void buildListPages(const QFont &inputFont);
    void buildTimeAndDatePages(const QFont &inputFont);
    void stepRow(QWidget *page, QWidget *control, QPushButton *minus, QPushButton *plus, QPushButton *now);
    void confirmGuarded();
    void setFieldName(const QString &name);

    int m_fieldID = 0;
    QObject *m_objectPassed = nullptr;
    TCallTyp m_aufrufObject = isWrong;
    TeditPartCallBack m_backFunction;
};
