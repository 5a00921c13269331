/*
 * Implements the single-field editor. A stacked widget holds one page per supported control kind,
 * and all pages are built once in the constructor. runEdit classifies the asking control with
 * kindOf, copies its value and limits onto the matching page, and stores the field id and
 * callback. ok_BTClick then picks the page's own control (or the passed string list, after
 * re-marking it) and calls the stored callback with it, the field id and the kind. Every confirm
 * path (OK, double-clicks, Enter, Ctrl+Enter in the memo) goes through confirmGuarded; Escape only
 * emits abandonRequested.
 */
#include "app/editPartFrame.h"

#include "app/fkStringList.h"
#include "core/appError.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/icons.h"
#include "gui/ui/screenParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Copies the widget's font and multiplies its point size: 10 pt with factor 1.5 gives 15 pt. The
// headline uses 1.5 and bold, the inputs 1.4.
QFont scaledFont(const QWidget *w, qreal factor, bool bold = false)
{
    QFont f = w->font();
    f.setPointSizeF(f.pointSizeF() * factor);
    f.setBold(bold);
    return f;
}

// Clears the target first so no entry from an earlier edit remains, then copies text and item data
// pair by pair. The selection index is set last, once the rows exist to hold it.
void copyEntries(const QComboBox *from, QComboBox *to)
{
    to->clear();
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->itemText(i), from->itemData(i));
    to->setCurrentIndex(from->currentIndex());
}

// Shows the combo's texts as 32-pixel rows and selects the row matching the combo's index. The
// list carries texts only; the item data stays in the hidden combo filled by copyEntries.
void fillList(QListWidget *list, const QComboBox *from)
{
    list->clear();
    for (int i = 0; i < from->count(); ++i) {
        auto *item = new QListWidgetItem(from->itemText(i), list);
        item->setSizeHint(QSize(0, 32));
    }
    // An index outside the rows (-1 for an empty combo or one with nothing chosen) leaves no row
    // selected, so a confirm then sees currentRow -1.
    const int idx = from->currentIndex();
    if (idx >= 0 && idx < list->count())
        list->setCurrentRow(idx);
    else
        list->setCurrentRow(-1);
}

} // namespace

// All pages are built up front in the order text, list, time and date. The connections below need
// the list widgets and the memo, so they must follow the build calls.
TeditPart_Frame::TeditPart_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("editPart_Frame"));

    editPart_LB = new QLabel(this);
    editPart_LB->setObjectName(QStringLiteral("editPart_LB"));
    editPart_LB->setFont(scaledFont(this, 1.5, true));
    ok_BT = new QPushButton(this);
    ok_BT->setObjectName(QStringLiteral("ok_BT"));
    ok_BT->setIcon(fkIcon(0));
    ok_BT->setIconSize(QSize(32, 32));
    ok_BT->setMinimumSize(56, 48);
    ok_BT->setText(QStringLiteral("OK"));
    ok_BT->setToolTip(QStringLiteral("Übernehmen (Enter)"));
    ok_BT->setAccessibleName(QStringLiteral("Übernehmen"));

    partEdit_TC = new QStackedWidget(this);
    partEdit_TC->setObjectName(QStringLiteral("partEdit_TC"));

    const QFont inputFont = scaledFont(this, 1.4);
    buildTextPages(inputFont);
    buildListPages(inputFont);
    buildTimeAndDatePages(inputFont);

    auto *head = new QHBoxLayout;
    head->addWidget(editPart_LB, 1);
    head->addWidget(ok_BT);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(12, 8, 12, 8);
    all->addLayout(head);
    all->addWidget(partEdit_TC, 1);

    // The button and double-clicks on any of the three lists take the same confirm path as the
    // keyboard.
    connect(ok_BT, &QPushButton::clicked, this, &TeditPart_Frame::confirmGuarded);
    connect(comboBox_ListBox, &QListWidget::itemDoubleClicked, this, &TeditPart_Frame::confirmGuarded);
    connect(comboEdit_ListBox, &QListWidget::itemDoubleClicked, this, &TeditPart_Frame::confirmGuarded);
    connect(stringList_LV, &QListWidget::itemDoubleClicked, this, &TeditPart_Frame::confirmGuarded);
    // A single click only copies the row's text into the edit; confirming needs OK, Enter or a
    // double-click.
    connect(comboEdit_ListBox, &QListWidget::itemClicked, this, &TeditPart_Frame::comboEdit_ListBoxItemClick);
    // Enter on a row (also a screen reader's activation, which does not move the focus
    // into the list) takes the row before the editor confirms, not the old text.
    connect(comboEdit_ListBox, &QListWidget::itemActivated, this, &TeditPart_Frame::comboEdit_ListBoxItemClick);
    // Choosing with the arrow keys fills the edit as a click does.
    connect(comboEdit_ListBox, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) {
                // The focus test keeps programmatic row changes from overwriting the text taken
                // from the source combo. One such change is fillList selecting the preselected row
                // in runEdit while the focus is still elsewhere.
                if (item && comboEdit_ListBox->hasFocus())
                    comboEdit_ListBoxItemClick(item);
            });
    // The filter lets the memo keep plain Enter as a new line, while Ctrl+Enter and Escape are
    // handled in eventFilter.
    editPart_memo_MM->installEventFilter(this);
}

// One line, a memo and a yes/no switch.
void TeditPart_Frame::buildTextPages(const QFont &inputFont)
{
    // Each page gets one input. The stretch keeps the single-line edit at the top instead of
    // spreading it over the page.
    edit_TI = fkPage(partEdit_TC, QStringLiteral("edit_TI"));
    edit_ED = new QLineEdit(edit_TI);
    edit_ED->setObjectName(QStringLiteral("edit_ED"));
    edit_ED->setFont(inputFont);
    edit_ED->setMinimumHeight(44);
    {
        auto *l = new QVBoxLayout(edit_TI);
        l->addWidget(edit_ED);
        l->addStretch();
    }

    memo_TI = fkPage(partEdit_TC, QStringLiteral("memo_TI"));
    editPart_memo_MM = new QPlainTextEdit(memo_TI);
    editPart_memo_MM->setObjectName(QStringLiteral("editPart_memo_MM"));
    editPart_memo_MM->setFont(inputFont);
    // Tab leaves the memo instead of inserting a tab character, so keyboard users can reach the OK
    // button.
    editPart_memo_MM->setTabChangesFocus(true);
    editPart_memo_MM->setToolTip(QStringLiteral("Strg+Enter übernimmt den Text"));
    {
        auto *l = new QVBoxLayout(memo_TI);
        l->addWidget(editPart_memo_MM);
    }

    switchBox_TI = fkPage(partEdit_TC, QStringLiteral("switchBox_TI"));
    {
        auto *nein = new QLabel(QStringLiteral("Nein"), switchBox_TI);
        auto *ja = new QLabel(QStringLiteral("Ja"), switchBox_TI);
        nein->setFont(inputFont);
        ja->setFont(inputFont);
        editPart_Switch_SW = new FkSwitch(switchBox_TI);
        editPart_Switch_SW->setObjectName(QStringLiteral("editPart_Switch_SW"));
        // Watched so that a double-click on the switch confirms; see eventFilter.
        editPart_Switch_SW->installEventFilter(this);
        // Stays hidden. It only carries a switch value back as a QCheckBox when the edited control
        // was a check box; see ok_BTClick.
        myCheckBox = new QCheckBox(switchBox_TI);
        myCheckBox->setObjectName(QStringLiteral("myCheckBox"));
        myCheckBox->hide();
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(nein);
        row->addSpacing(12);
        row->addWidget(editPart_Switch_SW);
        row->addSpacing(12);
        row->addWidget(ja);
        row->addStretch();
        auto *l = new QVBoxLayout(switchBox_TI);
        l->addLayout(row);
        l->addStretch();
    }
}

// A choice from a list, a list with a free entry, and a list of texts.
void TeditPart_Frame::buildListPages(const QFont &inputFont)
{
    comboBox_TI = fkPage(partEdit_TC, QStringLiteral("comboBox_TI"));
    comboBox_CB = new QComboBox(comboBox_TI);
    comboBox_CB->setObjectName(QStringLiteral("comboBox_CB"));
    // The hidden combo holds the entries with their data; the visible list below is what the user
    // picks from.
    comboBox_CB->hide();
    comboBox_ListBox = new QListWidget(comboBox_TI);
    comboBox_ListBox->setObjectName(QStringLiteral("comboBox_ListBox"));
    comboBox_ListBox->setFont(inputFont);
    {
        auto *l = new QVBoxLayout(comboBox_TI);
        l->addWidget(comboBox_ListBox);
    }

    comboEdit_TI = fkPage(partEdit_TC, QStringLiteral("comboEdit_TI"));
    comboEdit_CB = new QComboBox(comboEdit_TI);
    comboEdit_CB->setObjectName(QStringLiteral("comboEdit_CB"));
    // Editable with NoInsert, so that setEditText in ok_BTClick can carry typed text that matches
    // no entry without adding it to the entries.
    comboEdit_CB->setEditable(true);
    comboEdit_CB->setInsertPolicy(QComboBox::NoInsert);
    comboEdit_CB->hide();
    comboEdit_ED = new QLineEdit(comboEdit_TI);
    comboEdit_ED->setObjectName(QStringLiteral("comboEdit_ED"));
    comboEdit_ED->setFont(inputFont);
    comboEdit_ED->setMinimumHeight(44);
    comboEdit_ListBox = new QListWidget(comboEdit_TI);
    comboEdit_ListBox->setObjectName(QStringLiteral("comboEdit_ListBox"));
    comboEdit_ListBox->setFont(inputFont);
    comboEdit_ListBox->setAccessibleName(QStringLiteral("Aus liste auswählen"));
    {
        auto *l = new QVBoxLayout(comboEdit_TI);
        l->addWidget(comboEdit_ED);
        l->addWidget(comboEdit_ListBox);
    }

    stringList_TI = fkPage(partEdit_TC, QStringLiteral("stringList_TI"));
    stringList_LV = new QListWidget(stringList_TI);
    stringList_LV->setObjectName(QStringLiteral("stringList_LV"));
    stringList_LV->setFont(inputFont);
    {
        auto *l = new QVBoxLayout(stringList_TI);
        l->addWidget(stringList_LV);
    }
}

// A time or a date, each between its step buttons.
void TeditPart_Frame::buildTimeAndDatePages(const QFont &inputFont)
{
    time_TI = fkPage(partEdit_TC, QStringLiteral("time_TI"));
    editPart_Time_TT = new QTimeEdit(time_TI);
    editPart_Time_TT->setObjectName(QStringLiteral("editPart_Time_TT"));
    editPart_Time_TT->setDisplayFormat(QStringLiteral("HH:mm"));
    editPart_Time_TT->setFont(inputFont);
    editPart_Time_TT->setMinimumHeight(44);
    // Wrapping lets the spin arrows pass from 23:59 to 00:00 instead of stopping. The step buttons
    // wrap anyway through QTime::addSecs.
    editPart_Time_TT->setWrapping(true);
    {
        // Created in this order, so that the page's children keep the order of the row.
        auto *minus = stepButton(QStringLiteral("- 1 Stunde"), 11, QStringLiteral("timeMinus_BT"));
        auto *plus = stepButton(QStringLiteral("+ 1 Stunde"), 12, QStringLiteral("timePlus_BT"));
        auto *now = stepButton(QStringLiteral("Jetzt"), 13, QStringLiteral("timeNow_BT"));
        stepRow(time_TI, editPart_Time_TT, minus, plus, now);
    }

    Date_TI = fkPage(partEdit_TC, QStringLiteral("Date_TI"));
    editPart_Date_DT = new QDateEdit(Date_TI);
    editPart_Date_DT->setObjectName(QStringLiteral("editPart_Date_DT"));
    editPart_Date_DT->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The calendar popup lets the user pick a date directly, besides the step buttons.
    editPart_Date_DT->setCalendarPopup(true);
    editPart_Date_DT->setFont(inputFont);
    editPart_Date_DT->setMinimumHeight(44);
    {
        // Created in this order, so that the page's children keep the order of the row.
        auto *minus = stepButton(QStringLiteral("- 1 Tag"), 21, QStringLiteral("dateMinus_BT"));
        auto *plus = stepButton(QStringLiteral("+ 1 Tag"), 22, QStringLiteral("datePlus_BT"));
        auto *now = stepButton(QStringLiteral("Heute"), 23, QStringLiteral("dateToday_BT"));
        stepRow(Date_TI, editPart_Date_DT, minus, plus, now);
    }
}

// The control between a step back and a step forward, then the button for now, in tab order.
void TeditPart_Frame::stepRow(QWidget *page, QWidget *control, QPushButton *minus, QPushButton *plus,
                              QPushButton *now)
{
    auto *row = new QHBoxLayout;
    row->addWidget(minus);
    // The time or date control gets stretch 1, so it takes the width the three buttons leave.
    row->addWidget(control, 1);
    row->addWidget(plus);
    row->addWidget(now);
    auto *l = new QVBoxLayout(page);
    l->addLayout(row);
    l->addStretch();
    setTabOrder(minus, control);
    setTabOrder(control, plus);
    setTabOrder(plus, now);
}

QPushButton *TeditPart_Frame::stepButton(const QString &caption, int tag, const QString &name)
{
    // The button is parented to the frame here and moves onto the page when stepRow adds it to the
    // page's layout. Its tag is all editPart_Time_Now_BTClick reads, so it must match one of that
    // method's cases.
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setProperty("tag", tag);
    b->setMinimumHeight(44);
    connect(b, &QPushButton::clicked, this, [this, b]() { editPart_Time_Now_BTClick(b); });
    return b;
}

void TeditPart_Frame::setFieldName(const QString &name)
{
    // All eight inputs get the field's name at once, whichever page is shown next, so the input in
    // front always announces the field being edited.
    for (QWidget *w : std::initializer_list<QWidget *>{edit_ED, editPart_memo_MM, editPart_Switch_SW, comboBox_ListBox,
                                                       comboEdit_ED, editPart_Time_TT, editPart_Date_DT, stringList_LV})
        w->setAccessibleName(name);
}

// The order of the tests decides classes that match more than one cast. The string list is tested
// first and a switch before a plain check box. An editable combo is told apart from a fixed one by
// isEditable.
TCallTyp TeditPart_Frame::kindOf(const QObject *obj)
{
    // A null control counts as unsupported and makes runEdit throw.
    if (!obj)
        return isWrong;
    if (qobject_cast<const FkStringList *>(obj))
        return isStringList;
    if (qobject_cast<const FkSwitch *>(obj))
        return isSwitch;
    if (qobject_cast<const QCheckBox *>(obj))
        return isCheckBox;
    if (auto *cb = qobject_cast<const QComboBox *>(obj))
        return cb->isEditable() ? isComboEdit : isComboBox;
    if (qobject_cast<const QLineEdit *>(obj))
        return isEdit;
    if (qobject_cast<const QPlainTextEdit *>(obj) || qobject_cast<const QTextEdit *>(obj))
        return isMemo;
    if (qobject_cast<const QTimeEdit *>(obj))
        return isTime;
    if (qobject_cast<const QDateEdit *>(obj))
        return isDate;
    return isWrong;
}

// The id, control and callback are stored before the kind is known. An unsupported control still
// replaces them and leaves the kind at isWrong, so a later confirm returns without an answer.
void TeditPart_Frame::runEdit(const QString &wasEdit, QObject *obj, TeditPartCallBack backFunction, int feldID)
{
    if (!backFunction)
        throw AppError(QStringLiteral("Keine CallBack Funktion für editPart Frame"));
    m_fieldID = feldID;
    m_objectPassed = obj;
    m_backFunction = std::move(backFunction);
    // For wasEdit "Name" the title reads "Name bearbeiten".
    editPart_LB->setText(wasEdit + QStringLiteral(" bearbeiten"));
    setFieldName(wasEdit);

    m_aufrufObject = kindOf(obj);
    switch (m_aufrufObject) {
    case isEdit: {
        auto *src = qobject_cast<QLineEdit *>(obj);
        partEdit_TC->setCurrentWidget(edit_TI);
        // The copy takes the source's limits too, so the edit refuses the same overlong input. The
        // cursor goes to the end with nothing selected, ready to append.
        edit_ED->setText(src->text());
        edit_ED->setPlaceholderText(src->placeholderText());
        edit_ED->setInputMethodHints(src->inputMethodHints());
        edit_ED->setMaxLength(src->maxLength());
        edit_ED->setFocus();
        edit_ED->setCursorPosition(edit_ED->text().size());
        edit_ED->deselect();
        break;
    }
    case isMemo: {
        partEdit_TC->setCurrentWidget(memo_TI);
        // Both memo kinds are read as plain text, so formatting of a QTextEdit is not carried
        // over.
        if (auto *plain = qobject_cast<QPlainTextEdit *>(obj))
            editPart_memo_MM->setPlainText(plain->toPlainText());
        else
            editPart_memo_MM->setPlainText(qobject_cast<QTextEdit *>(obj)->toPlainText());
        editPart_memo_MM->setFocus();
        editPart_memo_MM->moveCursor(QTextCursor::End);
        break;
    }
    case isCheckBox:
    case isSwitch:
        partEdit_TC->setCurrentWidget(switchBox_TI);
        // Check boxes and switches share the switch page. Only the kind stored in m_aufrufObject
        // decides which control ok_BTClick hands back.
        editPart_Switch_SW->setChecked(qobject_cast<QCheckBox *>(obj)->isChecked());
        editPart_Switch_SW->setFocus();
        break;
    case isComboBox: {
        auto *src = qobject_cast<QComboBox *>(obj);
        partEdit_TC->setCurrentWidget(comboBox_TI);
        // The entries go both to the hidden combo, which the answer carries, and to the list the
        // user sees.
        copyEntries(src, comboBox_CB);
        fillList(comboBox_ListBox, src);
        comboBox_ListBox->setFocus();
        break;
    }
    case isComboEdit: {
        auto *src = qobject_cast<QComboBox *>(obj);
        partEdit_TC->setCurrentWidget(comboEdit_TI);
        copyEntries(src, comboEdit_CB);
        comboEdit_ED->setText(src->currentText());
        // This placeholder replaces the source's own, so an empty edit points at the list below.
        comboEdit_ED->setPlaceholderText(QStringLiteral("Aus liste auswählen"));
        comboEdit_ED->setInputMethodHints(src->inputMethodHints());
        fillList(comboEdit_ListBox, src);
        comboEdit_ED->setFocus();
        comboEdit_ED->setCursorPosition(comboEdit_ED->text().size());
        comboEdit_ED->deselect();
        break;
    }
    case isTime:
        partEdit_TC->setCurrentWidget(time_TI);
        editPart_Time_TT->setTime(qobject_cast<QTimeEdit *>(obj)->time());
        editPart_Time_TT->setFocus();
        break;
    case isDate:
        partEdit_TC->setCurrentWidget(Date_TI);
        editPart_Date_DT->setDate(qobject_cast<QDateEdit *>(obj)->date());
        editPart_Date_DT->setFocus();
        break;
    case isStringList: {
        auto *list = qobject_cast<FkStringList *>(obj);
        partEdit_TC->setCurrentWidget(stringList_TI);
        stringList_LV->clear();
        // The texts become rows. The preselected row is the first one marked 1, or none when
        // markedIndex gives -1.
        for (int i = 0; i < list->count(); ++i) {
            auto *item = new QListWidgetItem(list->text(i), stringList_LV);
            item->setSizeHint(QSize(0, 32));
        }
        stringList_LV->setCurrentRow(list->markedIndex());
        stringList_LV->setFocus();
        break;
    }
    case isWrong:
        throw AppError(QStringLiteral("Feldtyp in editPartFrame nicht unterstützt"));
    }
}

// Copies a row's text into the line edit without confirming.
void TeditPart_Frame::comboEdit_ListBoxItemClick(QListWidgetItem *item)
{
    if (item)
        comboEdit_ED->setText(item->text());
}

// Tags 11 to 13 change the time, 21 to 23 the date, and any other tag does nothing. Hour steps
// wrap at midnight: 00:30 minus one hour gives 23:30. Now keeps hours, minutes and seconds but
// drops milliseconds. Day steps cross month and year ends through QDate::addDays.
void TeditPart_Frame::editPart_Time_Now_BTClick(QObject *button)
{
    switch (button->property("tag").toInt()) {
    case 11:
        editPart_Time_TT->setTime(editPart_Time_TT->time().addSecs(-60 * 60));
        break;
    case 12:
        editPart_Time_TT->setTime(editPart_Time_TT->time().addSecs(60 * 60));
        break;
    case 13: {
        const QTime now = QTime::currentTime();
        editPart_Time_TT->setTime(QTime(now.hour(), now.minute(), now.second()));
        break;
    }
    case 21:
        editPart_Date_DT->setDate(editPart_Date_DT->date().addDays(-1));
        break;
    case 22:
        editPart_Date_DT->setDate(editPart_Date_DT->date().addDays(1));
        break;
    case 23:
        editPart_Date_DT->setDate(QDate::currentDate());
        break;
    default:
        break;
    }
}

// Hands back the editor's own control, never the asking screen's; the receiver reads the new value
// from it.
void TeditPart_Frame::ok_BTClick()
{
    if (!m_backFunction)
        throw AppError(QStringLiteral("Keine CallBack Funktion für editPart Frame"));
    QObject *answer = nullptr;
    switch (m_aufrufObject) {
    case isEdit:
        answer = edit_ED;
        break;
    case isMemo:
        answer = editPart_memo_MM;
        break;
    case isCheckBox:
        // A check box expects a QCheckBox back, so the switch's state is copied into the hidden
        // check box first.
        myCheckBox->setChecked(editPart_Switch_SW->isChecked());
        answer = myCheckBox;
        break;
    case isSwitch:
        answer = editPart_Switch_SW;
        break;
    case isComboBox:
        // The list's row becomes the combo's index. With no row chosen, -1 is replaced by the
        // first entry when there is one. With four entries and no row selected, the index becomes
        // 0; an empty combo stays at -1.
        comboBox_CB->setCurrentIndex(comboBox_ListBox->currentRow());
        if (comboBox_CB->currentIndex() < 0 && comboBox_CB->count() > 0)
            comboBox_CB->setCurrentIndex(0);
        answer = comboBox_CB;
        break;
    case isComboEdit:
        // Index first, text second. Choosing the index puts that entry's text into the edit, and
        // setEditText then restores what the user typed, which may match no entry.
        comboEdit_CB->setCurrentIndex(comboEdit_ListBox->currentRow());
        comboEdit_CB->setEditText(comboEdit_ED->text());
        answer = comboEdit_CB;
        break;
    case isTime:
        answer = editPart_Time_TT;
        break;
    case isDate:
        answer = editPart_Date_DT;
        break;
    case isStringList: {
        auto *list = qobject_cast<FkStringList *>(m_objectPassed);
        const int row = stringList_LV->currentRow();
        // Nothing chosen: no answer; the user may pick an entry or go back.
        if (!list || row < 0 || row >= list->count())
            return;
        // Clearing every mark before setting one leaves exactly one entry marked 1, which
        // markedIndex relies on.
        for (int i = 0; i < list->count(); ++i)
            list->setMark(i, 0);
        list->setMark(row, 1);
        answer = list;
        break;
    }
    // Nothing was set up for an unsupported kind, so no answer is given.
    case isWrong:
        return;
    }
    // A copy: the answer may start the next edit, which replaces the stored one.
    const TeditPartCallBack back = m_backFunction;
    back(answer, m_fieldID, m_aufrufObject);
}

void TeditPart_Frame::confirmGuarded()
{
    // Confirms run through ConfirmDialog::guard with the top-level window. An error raised while
    // answering goes to the guard rather than out of the key or click handler.
    ConfirmDialog::guard(window(), [this]() { ok_BTClick(); });
}

void TeditPart_Frame::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return reach the frame only when no child used them. All other keys go on to
    // QFrame.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        confirmGuarded();
        return;
    case Qt::Key_Escape:
        event->accept();
        Q_EMIT abandonRequested();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

bool TeditPart_Frame::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the switch confirms. Returning true keeps the switch itself from seeing
    // that event.
    if (watched == editPart_Switch_SW && event->type() == QEvent::MouseButtonDblClick) {
        confirmGuarded();
        return true;
    }
    if (watched == editPart_memo_MM && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter makes a new line in a memo; Ctrl+Enter confirms, Escape abandons.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            confirmGuarded();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Q_EMIT abandonRequested();
            return true;
        }
    }
    // Events not handled above reach their target as usual.
    return QFrame::eventFilter(watched, event);
}
