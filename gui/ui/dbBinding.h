#pragma once

#include "data/columnValues.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class DbQuery;
class QDateEdit;
class QObject;

// Screen controls bound to table columns by their object names ("DBN_<column>_<rest>")
// and addressed by tag numbers (dynamic property "tag": field n = caption tag n, control
// tag 1000 + n).
//
// Qt classes taken for the control kinds:
//   edit QLineEdit, memo QPlainTextEdit / QTextEdit, HTML editor QTextBrowser,
//   combo box QComboBox (not editable), combo edit QComboBox (editable),
//   check box QCheckBox, switch FkSwitch, radio button QRadioButton,
//   button any other QAbstractButton, date edit QDateEdit, time edit QTimeEdit,
//   number box QSpinBox / QDoubleSpinBox, label QLabel,
//   image a QLabel whose property "isImage" is true (shows a pixmap).
// Captions by tag are QLabels, or items of a QListWidget carrying the tag in
// fkItemTagRole (list-box items are not QObjects).
//
// A date edit has an empty state (a column holding NULL): its minimum date shown with
// its special value text (" " unless the screen set one). It is collected as "".

enum class FkControlKind
{
    None,
    Edit,
    Memo,
    HtmlEditor,
    ComboBox,
    ComboEdit,
    CheckBox,
    Switch,
    Radio,
    Button,
    DateEdit,
    TimeEdit,
    NumberBox,
    Label,
    Image
};

// Item data role holding the tag of a list-box item (QListWidgetItem) or a list view row.
inline constexpr int fkItemTagRole = Qt::UserRole + 1;

int fkTag(const QObject *object);
void setFkTag(QObject *object, int tag);
// Marks a QLabel as an image control.
void setFkImage(QObject *label, bool isImage = true);

FkControlKind controlKind(const QObject *object);

// The column a control binds (see the name rule in data/columnValues.h).
QString columnOfControl(const QObject *control, const QString &prefix = QStringLiteral("DBN_"),
                        const QString &separator = QStringLiteral("_"));

// Whether the control takes part in the binding: a control of a bindable kind whose own
// visibility flag is on (its parents' visibility does not matter).
bool isBound(const QObject *control);

// The walks below go depth-first through every child of the container, also below
// controls that are hidden or not bindable themselves.
void clearBoundControls(QObject *container);
void hideUnboundControls(QObject *container, const DbQuery *query,
                         const QString &prefix = QStringLiteral("DBN_"),
                         const QString &separator = QStringLiteral("_"));
// Shows the query's current row; without a query each control shows its column name.
// A bound column the query lacks raises the query's AppError.
void fillBoundControls(QObject *container, const DbQuery *query,
                       const QString &prefix = QStringLiteral("DBN_"),
                       const QString &separator = QStringLiteral("_"));
void collectBoundValues(QObject *container, QStringList &columns, QStringList &values,
                        const QString &prefix = QStringLiteral("DBN_"),
                        const QString &separator = QStringLiteral("_"));

QObject *FMX_ObjectByTag(QObject *container, int tag);
QObject *FMX_ObjectByTag(QObject *preferred, QObject *fallback, int tag);
QString FMX_TextByTag(QObject *container, int tag);
QString FMX_TextByTag(QObject *first, QObject *second, int tag);

// Copies the source's value into the target (edit, memo, check box, combo box, combo
// edit, radio button, switch, date edit, time edit).
void moveValue(QObject *target, QObject *source);

// The value of one control as collectBoundValues takes it / puts a text into it as
// fillBoundControls does. Controls of no bindable kind give "" / are left alone.
QString boundValueText(const QObject *control);
void setBoundValueText(QObject *control, const QString &text);

// The empty state of a date edit.
void setDateEditEmpty(QDateEdit *edit);
bool isDateEditEmpty(const QDateEdit *edit);
