/*
 * Binds widgets to database columns and finds them by a numeric "tag" property. walk visits every
 * descendant of a container; controlKind sorts each widget into an FkControlKind, and
 * boundValueText/setBoundValueText turn that kind's value into text and back. On top of these,
 * fill, collect, clear and hideUnbound act on every bound control whose object name yields a
 * column through columnOfControl. Tag lookups throw AppError when nothing matches, and moveValue
 * copies one control's value into another.
 */
#include "gui/ui/dbBinding.h"

#include "data/columnValues.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "core/appError.h"
#include "gui/ui/fkSwitch.h"
#include "core/money.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimeEdit>

namespace {

// Dynamic property names; setFkTag and setFkImage write them, fkTag and controlKind read them.
const char *const tagProperty = "tag";
const char *const imageProperty = "isImage";

QString dateDisplayFormat()
{
    return QStringLiteral("dd.MM.yyyy");
}

// Depth-first, a child before its own children, then the next child.
template <typename F>
bool walk(QObject *container, F &&visit)
{
    if (!container)
        return false;
    for (QObject *child : container->children()) {
        if (visit(child))
            return true;
        if (walk(child, visit))
            return true;
    }
    return false;
}


QString fieldText(const DbQuery &query, const QString &column)
{
    const DbField &field = query.fieldByName(column);
    // A null Float or Currency gives "0.00". A value Money cannot read falls back to two decimals,
    // e.g. 3.5 gives "3.50".
    switch (field.type) {
    case FieldType::Float:
    case FieldType::Currency: {
        if (query.isNull(column))
            return QStringLiteral("0.00");
        bool ok = false;
        const Money m = Money::fromVariant(query.value(column), &ok);
        return ok ? m.toSql() : QString::number(query.asFloat(column), 'f', 2);
    }
    case FieldType::Date:
        return query.asDate(column).toString(dateDisplayFormat());
    case FieldType::Time:
        return query.asTime(column).toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return query.asDateTime(column).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    default:
        return query.asString(column);
    }
}

// Each '&' is dropped and the character after it kept as is, so "&&" gives "&" and "Na&me" gives
// "Name"; a trailing '&' stays.
QString textWithoutMnemonics(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out.append(text.at(i));
    }
    return out;
}

QString labelCaption(const QLabel *label)
{
    // Only a label with a buddy shows its '&' as a shortcut mark, so only its text is stripped.
    return label->buddy() ? textWithoutMnemonics(label->text()) : label->text();
}

void setChecked(QObject *control, bool on)
{
    if (auto *b = qobject_cast<QAbstractButton *>(control))
        b->setChecked(on);
}

void setDateText(QDateEdit *edit, const QString &text)
{
    // Only the first ten characters of the trimmed text are parsed, so a time after the date is
    // ignored.
    const QString head = text.trimmed().left(10);
    if (head.isEmpty()) {
        setDateEditEmpty(edit);
        return;
    }
    const QDate d = dateFromInput(head);
    // The error quotes the full text as given, not the cut head.
    if (!d.isValid())
        throw AppError(QStringLiteral("Ungültiges Datum: '") + text + QStringLiteral("'"));
    edit->setDate(d);
}

void setTimeText(QTimeEdit *edit, const QString &text)
{
    // An empty time gives midnight; a time edit has no empty state.
    if (text.trimmed().isEmpty()) {
        edit->setTime(QTime(0, 0));
        return;
    }
    const QTime t = timeFromInput(text);
    if (!t.isValid())
        throw AppError(QStringLiteral("Ungültige Zeit: '") + text + QStringLiteral("'"));
    edit->setTime(t);
}

void setComboEditText(QComboBox *combo, const QString &text)
{
    // findText matches the whole item text; no match leaves no selection and puts the text into
    // the edit field.
    const int i = combo->findText(text);
    combo->setCurrentIndex(i);
    if (i < 0)
        combo->setEditText(text);
}


QString missingTagText(const char *function, int tag)
{
    return QStringLiteral("Funktion ") + QLatin1String(function) + QStringLiteral(": Tag ID = ") +
           QString::number(tag) + QStringLiteral(" nicht gefunden");
}

QObject *findByTag(QObject *container, int tag)
{
    QObject *found = nullptr;
    walk(container, [&](QObject *o) {
        // fkTag is 0 for an untagged object, so searching tag 0 finds the first object that has no
        // tag.
        if (fkTag(o) == tag) {
            found = o;
            return true;
        }
        return false;
    });
    return found;
}

QString textByTag(QObject *container, int tag)
{
    QString text;
    walk(container, [&](QObject *o) {
        if (auto *label = qobject_cast<QLabel *>(o)) {
            // Image labels are skipped; only kind Label counts.
            if (controlKind(label) == FkControlKind::Label && fkTag(label) == tag)
                text = labelCaption(label);
        } else if (auto *list = qobject_cast<QListWidget *>(o)) {
            for (int i = 0; i < list->count() && text.isEmpty(); ++i) {
                const QListWidgetItem *item = list->item(i);
                if (item->data(fkItemTagRole).toInt() == tag)
                    text = item->text();
            }
        }
        // A matching label or item with empty text does not stop the walk, so a later match can
        // still supply the text.
        return !text.isEmpty();
    });
    return text;
}

} // namespace

int fkTag(const QObject *object)
{
    return object ? object->property(tagProperty).toInt() : 0;
}

void setFkTag(QObject *object, int tag)
{
    if (object)
        object->setProperty(tagProperty, tag);
}

void setFkImage(QObject *label, bool isImage)
{
    if (label)
        label->setProperty(imageProperty, isImage);
}

FkControlKind controlKind(const QObject *o)
{
    if (!o || !o->isWidgetType())
        return FkControlKind::None;
    // The first matching test wins. QCheckBox and QRadioButton must come before QAbstractButton,
    // and QTextBrowser before QTextEdit, because each later class is a base of the earlier one.
    if (qobject_cast<const FkSwitch *>(o))
        return FkControlKind::Switch;
    if (qobject_cast<const QCheckBox *>(o))
        return FkControlKind::CheckBox;
    if (qobject_cast<const QRadioButton *>(o))
        return FkControlKind::Radio;
    if (qobject_cast<const QAbstractButton *>(o))
        return FkControlKind::Button;
    if (auto *c = qobject_cast<const QComboBox *>(o))
        return c->isEditable() ? FkControlKind::ComboEdit : FkControlKind::ComboBox;
    if (qobject_cast<const QTextBrowser *>(o))
        return FkControlKind::HtmlEditor;
    if (qobject_cast<const QTextEdit *>(o) || qobject_cast<const QPlainTextEdit *>(o))
        return FkControlKind::Memo;
    if (qobject_cast<const QLineEdit *>(o))
        return FkControlKind::Edit;
    if (qobject_cast<const QDateEdit *>(o))
        return FkControlKind::DateEdit;
    if (qobject_cast<const QTimeEdit *>(o))
        return FkControlKind::TimeEdit;
    if (qobject_cast<const QSpinBox *>(o) || qobject_cast<const QDoubleSpinBox *>(o))
        return FkControlKind::NumberBox;
    if (qobject_cast<const QLabel *>(o))
        return o->property(imageProperty).toBool() ? FkControlKind::Image : FkControlKind::Label;
    return FkControlKind::None;
}

QString columnOfControl(const QObject *control, const QString &prefix, const QString &separator)
{
    return control ? columnOfControl(control->objectName(), prefix, separator) : QString();
}

bool isBound(const QObject *control)
{
    if (controlKind(control) == FkControlKind::None)
        return false;
    // Non-widgets are already excluded by kind None, so the cast holds. A control hidden on its
    // own, e.g. by hideUnboundControls, is skipped by fill, collect and clear.
    return !static_cast<const QWidget *>(control)->isHidden();
}

void setDateEditEmpty(QDateEdit *edit)
{
    // The special value text is shown while the date equals the minimum date; a single space is
    // set when none exists, so isDateEditEmpty needs both a non-empty text and the minimum date.
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(edit->minimumDate());
}

bool isDateEditEmpty(const QDateEdit *edit)
{
    return !edit->specialValueText().isEmpty() && edit->date() == edit->minimumDate();
}

QString boundValueText(const QObject *o)
{
    switch (controlKind(o)) {
    case FkControlKind::Edit:
        return static_cast<const QLineEdit *>(o)->text();
    case FkControlKind::Memo:
        if (auto *t = qobject_cast<const QPlainTextEdit *>(o))
            return t->toPlainText();
        return static_cast<const QTextEdit *>(o)->toPlainText();
    case FkControlKind::HtmlEditor:
        return static_cast<const QTextBrowser *>(o)->toHtml();
    case FkControlKind::ComboBox: {
        // Items that carry a code store the code; their text is only what the user reads.
        auto *c = static_cast<const QComboBox *>(o);
        if (c->currentIndex() < 0)
            return QString();
        const QVariant code = c->itemData(c->currentIndex());
        return code.isValid() ? code.toString() : c->itemText(c->currentIndex());
    }
    case FkControlKind::ComboEdit:
        return static_cast<const QComboBox *>(o)->currentText();
    case FkControlKind::CheckBox:
    case FkControlKind::Switch:
    case FkControlKind::Radio:
        // Checkable controls give "1" or "0".
        return static_cast<const QAbstractButton *>(o)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case FkControlKind::Button:
        return static_cast<const QAbstractButton *>(o)->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    case FkControlKind::DateEdit: {
        auto *d = static_cast<const QDateEdit *>(o);
        // ISO form, and empty text for an empty date edit.
        return isDateEditEmpty(d) ? QString() : d->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    case FkControlKind::TimeEdit:
        return static_cast<const QTimeEdit *>(o)->time().toString(QStringLiteral("HH:mm:ss"));
    case FkControlKind::NumberBox:
        if (auto *s = qobject_cast<const QSpinBox *>(o))
            return QString::number(s->value());
        else {
            auto *d = static_cast<const QDoubleSpinBox *>(o);
            // Uses the box's own decimals, e.g. 3.5 with two decimals gives "3.50".
            return QString::number(d->value(), 'f', d->decimals());
        }
    case FkControlKind::Label:
        return static_cast<const QLabel *>(o)->text();
    case FkControlKind::Image:
    case FkControlKind::None:
        break;
    }
    return QString();
}

void setBoundValueText(QObject *o, const QString &text)
{
    switch (controlKind(o)) {
    case FkControlKind::Edit:
        static_cast<QLineEdit *>(o)->setText(text);
        break;
    case FkControlKind::Memo:
        if (auto *t = qobject_cast<QPlainTextEdit *>(o))
            t->setPlainText(text);
        else
            static_cast<QTextEdit *>(o)->setPlainText(text);
        break;
    case FkControlKind::HtmlEditor:
        static_cast<QTextBrowser *>(o)->setHtml(text);
        break;
    case FkControlKind::ComboBox: {
        auto *c = static_cast<QComboBox *>(o);
        // Tries the item code first (trimmed), then the exact item text; neither found gives index
        // -1, no selection.
        const int byCode = text.isEmpty() ? -1 : c->findData(text.trimmed());
        c->setCurrentIndex(byCode >= 0 ? byCode : c->findText(text));
        break;
    }
    case FkControlKind::ComboEdit:
        setComboEditText(static_cast<QComboBox *>(o), text);
        break;
    case FkControlKind::CheckBox:
    case FkControlKind::Switch:
    case FkControlKind::Radio:
        // Anything other than empty text or "0" checks the control, e.g. "1", "true" or "nein".
        setChecked(o, !(text.isEmpty() || text == QLatin1String("0")));
        break;
    case FkControlKind::Button:
        // A lone "&" would turn into a shortcut mark.
        static_cast<QAbstractButton *>(o)->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        break;
    case FkControlKind::DateEdit:
        // An invalid date throws AppError, which leaves controls filled before this one already
        // changed.
        setDateText(static_cast<QDateEdit *>(o), text);
        break;
    case FkControlKind::TimeEdit:
        setTimeText(static_cast<QTimeEdit *>(o), text);
        break;
    case FkControlKind::NumberBox: {
        // A spin box rounds half away from zero, e.g. "2.5" becomes 3.
        const double v = decimalFromInput(text).toDouble();
        if (auto *s = qobject_cast<QSpinBox *>(o))
            s->setValue(qRound(v));
        else
            static_cast<QDoubleSpinBox *>(o)->setValue(v);
        break;
    }
    case FkControlKind::Label: {
        // Values such as "Müller & Söhne <AG>" must not be taken for rich text.
        auto *l = static_cast<QLabel *>(o);
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
        break;
    }
    case FkControlKind::Image:
    case FkControlKind::None:
        break;
    }
}

void clearBoundControls(QObject *container)
{
    walk(container, [](QObject *o) {
        if (!isBound(o))
            return false;
        switch (controlKind(o)) {
        case FkControlKind::ComboBox:
        case FkControlKind::ComboEdit: {
            auto *c = static_cast<QComboBox *>(o);
            // Index -1 shows no selection; an editable combo also needs its typed text cleared.
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->clearEditText();
            break;
        }
        case FkControlKind::NumberBox:
            // Number boxes are set to 0; the default branch gives empty text, which unchecks
            // checkable controls, sets time edits to midnight and blanks labels and edits.
            setBoundValueText(o, QStringLiteral("0"));
            break;
        case FkControlKind::DateEdit:
            setDateEditEmpty(static_cast<QDateEdit *>(o));
            break;
        case FkControlKind::Image:
            static_cast<QLabel *>(o)->setPixmap(QPixmap());
            break;
        case FkControlKind::HtmlEditor:
            static_cast<QTextBrowser *>(o)->clear();
            break;
        default:
            setBoundValueText(o, QString());
            break;
        }
        return false;
    });
}

void hideUnboundControls(QObject *container, const DbQuery *query, const QString &prefix,
                         const QString &separator)
{
    // Without a query nothing is hidden.
    if (!query)
        return;
    walk(container, [&](QObject *o) {
        if (!isBound(o))
            return false;
        const QString column = columnOfControl(o, prefix, separator);
        // A control whose name yields no column stays visible. Once hidden, a control is no longer
        // bound and drops out of fill and collect.
        if (!column.isEmpty() && !query->findField(column))
            static_cast<QWidget *>(o)->hide();
        return false;
    });
}

void fillBoundControls(QObject *container, const DbQuery *query, const QString &prefix,
                       const QString &separator)
{
    walk(container, [&](QObject *o) {
        if (!isBound(o))
            return false;
        const QString column = columnOfControl(o, prefix, separator);
        if (column.isEmpty())
            return false;
        if (controlKind(o) == FkControlKind::Image) {
            // An image without a query, or whose bytes do not load, gets a null pixmap and so
            // shows nothing.
            QPixmap pixmap;
            if (query) {
                query->fieldByName(column);
                pixmap.loadFromData(query->asBytes(column));
            }
            static_cast<QLabel *>(o)->setPixmap(pixmap);
            return false;
        }
        // Without a query each control shows its column name instead of a value.
        setBoundValueText(o, query ? fieldText(*query, column) : column);
        return false;
    });
}

// Appends to both lists without clearing them, keeping columns and values index for index; images
// are left out.
void collectBoundValues(QObject *container, QStringList &columns, QStringList &values, const QString &prefix,
                        const QString &separator)
{
    walk(container, [&](QObject *o) {
        if (!isBound(o) || controlKind(o) == FkControlKind::Image)
            return false;
        const QString column = columnOfControl(o, prefix, separator);
        if (column.isEmpty())
            return false;
        columns.append(column);
        values.append(boundValueText(o));
        return false;
    });
}


QObject *FMX_ObjectByTag(QObject *container, int tag)
{
    if (QObject *o = findByTag(container, tag))
        return o;
    // Throws AppError naming the tag when no descendant carries it.
    throw AppError(missingTagText("FMX_ObjectBaTyg", tag));
}

QObject *FMX_ObjectByTag(QObject *preferred, QObject *fallback, int tag)
{
    if (QObject *o = findByTag(preferred, tag))
        return o;
    // The fallback is searched only when the preferred container has no match; the error then
    // comes from the fallback search.
    return FMX_ObjectByTag(fallback, tag);
}

QString FMX_TextByTag(QObject *container, int tag)
{
    const QString text = textByTag(container, tag);
    // Empty text counts as not found, so a tagged but empty label throws too.
    if (text.isEmpty())
        throw AppError(missingTagText("FMX_TextByTag", tag));
    return text;
}

QString FMX_TextByTag(QObject *first, QObject *second, int tag)
{
    const QString text = textByTag(first, tag);
    return text.isEmpty() ? FMX_TextByTag(second, tag) : text;
}

void moveValue(QObject *target, QObject *source)
{
    const FkControlKind sourceKind = controlKind(source);
    // The target's kind picks the copy rule; a Button, Label, NumberBox, HtmlEditor, Image or
    // unknown target throws AppError.
    switch (controlKind(target)) {
    case FkControlKind::Edit:
    case FkControlKind::Memo:
    case FkControlKind::ComboEdit:
        setBoundValueText(target, boundValueText(source));
        return;
    case FkControlKind::ComboBox: {
        auto *t = static_cast<QComboBox *>(target);
        if (sourceKind == FkControlKind::ComboBox || sourceKind == FkControlKind::ComboEdit)
            t->setCurrentIndex(static_cast<QComboBox *>(source)->currentIndex());
        else
            t->setCurrentIndex(t->findText(boundValueText(source)));
        return;
    }
    case FkControlKind::CheckBox:
    case FkControlKind::Radio:
    case FkControlKind::Switch:
        // A checkable source copies its checked state; any other source goes through the text rule
        // of setBoundValueText.
        if (auto *b = qobject_cast<QAbstractButton *>(source); b && b->isCheckable())
            setChecked(target, b->isChecked());
        else
            setBoundValueText(target, boundValueText(source));
        return;
    case FkControlKind::DateEdit: {
        auto *t = static_cast<QDateEdit *>(target);
        if (auto *s = qobject_cast<QDateEdit *>(source)) {
            // An empty source date edit makes the target empty too, instead of copying the minimum
            // date.
            if (isDateEditEmpty(s))
                setDateEditEmpty(t);
            else
                t->setDate(s->date());
        } else if (auto *s = qobject_cast<QDateTimeEdit *>(source)) {
            t->setDate(s->date());
        } else {
            setDateText(t, boundValueText(source));
        }
        return;
    }
    case FkControlKind::TimeEdit: {
        auto *t = static_cast<QTimeEdit *>(target);
        if (auto *s = qobject_cast<QDateTimeEdit *>(source))
            t->setTime(s->time());
        else
            setTimeText(t, boundValueText(source));
        return;
    }
    default:
        throw AppError(QStringLiteral("In Funktion moveValue unbekates FMX Object"));
    }
}
