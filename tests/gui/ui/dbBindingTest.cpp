/*
 * Tests the binding between widgets and database columns. A control whose object name contains
 * DBN_ is bound to the column found between that prefix and the next underscore. The helpers
 * collect values from bound controls, fill, clear and hide them, copy between controls, find them
 * by numeric tag, and turn the collected lists into INSERT and UPDATE statements. The first groups
 * use plain widgets and no database. BindingDb builds the schema on SQLite and MySQL and
 * round-trips rows through kunden, auftraege and the artefact queries. Columns and values are
 * parallel lists in depth-first form order, and callers index them together.
 */
#include "gui/ui/dbBinding.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "tests/support/testDaten.h"
#include "tests/support/testDb.h"
#include "core/appError.h"
#include "gui/ui/fkSwitch.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Creates a widget of type W owned by parent, so the parent deletes it, and names it. A tag is set
// only when it is nonzero, so 0 means untagged.
template <typename W>
W *add(QWidget *parent, const QString &name, int tag = 0)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    if (tag)
        setFkTag(w, tag);
    return w;
}

// ---- naming rule ----------------------------------------------------------------

struct ColumnCase
{
    // Case label, used as the generated test name.
    const char *name;
    // Object name passed to columnOfControl.
    const char *control;
    // Expected column, empty when the name yields none.
    const char *column;
};

class ColumnOfControl : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(ColumnOfControl, TakesTheTextAfterTheFirstPrefix)
{
    EXPECT_EQ(columnOfControl(QString::fromUtf8(GetParam().control)), QString::fromUtf8(GetParam().column));
}

// Worked cases: in xDBN_name_A the text before DBN_ is ignored and the column runs to the next
// underscore, giving name. In DBN__x the separator follows the prefix at once, giving an empty
// column. In DBN_a_DBN_b the column stops at the first underscore after the prefix, giving a.
INSTANTIATE_TEST_SUITE_P(
    Names, ColumnOfControl,
    ::testing::Values(ColumnCase{"WithScreenSuffix", "DBN_name_Kunde", "name"},
                      ColumnCase{"CamelCaseColumn", "DBN_grussText_kunde", "grussText"},
                      ColumnCase{"UpperSuffix", "DBN_user_SELF", "user"},
                      ColumnCase{"NoSecondSeparator", "DBN_name", "name"},
                      ColumnCase{"TextBeforePrefix", "xDBN_name_A", "name"},
                      ColumnCase{"SeparatorRightAfterPrefix", "DBN__x", ""},
                      ColumnCase{"OnlyPrefix", "DBN_", ""},
                      ColumnCase{"NoPrefix", "name_ED", ""},
                      ColumnCase{"SecondPrefixIgnored", "DBN_a_DBN_b", "a"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- walking a form ---------------------------------------------------------------

TEST(BindingWalk, CollectsVisibleBoundControlsDepthFirstAndSkipsHiddenOnes)
{
    // The form mixes bound, hidden, prefix-less and empty-column controls. The expected lists
    // below show a depth-first walk in creation order, with the panel's child in second place.
    QWidget form;
    auto *first = add<QLineEdit>(&form, QStringLiteral("DBN_name_K"));
    first->setText(QStringLiteral("Anna"));
    // A hidden plain panel is not bound itself, but its children still are.
    auto *panel = add<QWidget>(&form, QStringLiteral("adresse_PNL"));
    // Only the panel is hidden, not its child, so the child still counts as bound and is
    // collected.
    panel->hide();
    auto *inPanel = add<QPlainTextEdit>(panel, QStringLiteral("DBN_adresse_K"));
    inPanel->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
    auto *hidden = add<QLineEdit>(&form, QStringLiteral("DBN_info_K"));
    hidden->setText(QStringLiteral("geheim"));
    // Hidden by its own flag, so collecting and clearing both skip it.
    hidden->hide();
    // DBN__x yields an empty column and suche_ED has no prefix, so neither is collected.
    add<QLineEdit>(&form, QStringLiteral("DBN__x"))->setText(QStringLiteral("nichts"));
    add<QLineEdit>(&form, QStringLiteral("suche_ED"))->setText(QStringLiteral("nichts"));
    auto *sw = add<FkSwitch>(&form, QStringLiteral("DBN_rechnungNummerieren_SW"));
    sw->setChecked(true);
    // An unchecked checkbox collects as 0, while the checked switch above collects as 1.
    add<QCheckBox>(&form, QStringLiteral("DBN_aus_K"));
    auto *combo = add<QComboBox>(&form, QStringLiteral("DBN_sprache_K"));
    combo->addItems({QStringLiteral("de"), QStringLiteral("fr")});
    // A combo with no selection collects as an empty string.
    combo->setCurrentIndex(-1);
    auto *date = add<QDateEdit>(&form, QStringLiteral("DBN_am_K"));
    date->setDate(QDate(2026, 3, 1));
    auto *time = add<QTimeEdit>(&form, QStringLiteral("DBN_zeit_K"));
    time->setTime(QTime(8, 5, 9));

    QStringList columns, values;
    collectBoundValues(&form, columns, values);
    EXPECT_EQ(columns, (QStringList{QStringLiteral("name"), QStringLiteral("adresse"),
                                    QStringLiteral("rechnungNummerieren"), QStringLiteral("aus"),
                                    QStringLiteral("sprache"), QStringLiteral("am"), QStringLiteral("zeit")}));
    // Dates collect as yyyy-MM-dd and times as HH:mm:ss: 1 March 2026 gives 2026-03-01, and
    // 8:05:09 gives 08:05:09.
    EXPECT_EQ(values, (QStringList{QStringLiteral("Anna"), QStringLiteral("Zeile 1\nZeile 2"), QStringLiteral("1"),
                                   QStringLiteral("0"), QString(), QStringLiteral("2026-03-01"),
                                   QStringLiteral("08:05:09")}));

    // Clearing empties texts, switches off switches and marks the date edit empty; controls hidden
    // by their own flag keep their value.
    clearBoundControls(&form);
    EXPECT_EQ(first->text(), QString());
    EXPECT_FALSE(sw->isChecked());
    EXPECT_TRUE(isDateEditEmpty(date));
    EXPECT_EQ(hidden->text(), QStringLiteral("geheim")) << "hidden controls are left alone";
    columns.clear();
    values.clear();
    collectBoundValues(&form, columns, values);
    EXPECT_EQ(values.at(columns.indexOf(QStringLiteral("am"))), QString()) << "an emptied date collects empty";
}

TEST(BindingWalk, WithoutQueryEveryControlShowsItsColumnName)
{
    QWidget form;
    auto *edit = add<QLineEdit>(&form, QStringLiteral("DBN_name_K"));
    auto *label = add<QLabel>(&form, QStringLiteral("DBN_email_LB"));
    auto *combo = add<QComboBox>(&form, QStringLiteral("DBN_sprache_K"));
    combo->addItems({QStringLiteral("de"), QStringLiteral("sprache")});
    // With no query, each control is filled with its own column name. The combo selects the entry
    // whose text equals that name, here index 1.
    fillBoundControls(&form, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("name"));
    EXPECT_EQ(label->text(), QStringLiteral("email"));
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST(BindingWalk, IsBoundFollowsKindAndOwnVisibility)
{
    QWidget form;
    auto *parentHidden = add<QWidget>(&form, QStringLiteral("x_PNL"));
    parentHidden->hide();
    // isBound looks only at the control's own hidden flag, so a visible child of a hidden panel is
    // still bound.
    EXPECT_TRUE(isBound(add<QLineEdit>(parentHidden, QStringLiteral("DBN_a"))));
    auto *hidden = add<QLineEdit>(&form, QStringLiteral("DBN_b"));
    hidden->hide();
    EXPECT_FALSE(isBound(hidden));
    // A plain widget and a list widget are not bindable kinds, while a spin box and a push button
    // are.
    EXPECT_FALSE(isBound(add<QWidget>(&form, QStringLiteral("DBN_c"))));
    EXPECT_FALSE(isBound(add<QListWidget>(&form, QStringLiteral("DBN_d"))));
    EXPECT_TRUE(isBound(add<QSpinBox>(&form, QStringLiteral("DBN_e"))));
    EXPECT_TRUE(isBound(add<QPushButton>(&form, QStringLiteral("DBN_f"))));
    // controlKind tells a switch from a checkbox and an editable combo from a plain one.
    EXPECT_EQ(controlKind(add<FkSwitch>(&form, QStringLiteral("DBN_g"))), FkControlKind::Switch);
    EXPECT_EQ(controlKind(add<QCheckBox>(&form, QStringLiteral("DBN_h"))), FkControlKind::CheckBox);
    auto *edit = add<QComboBox>(&form, QStringLiteral("DBN_i"));
    edit->setEditable(true);
    EXPECT_EQ(controlKind(edit), FkControlKind::ComboEdit);
}

// ---- tags -------------------------------------------------------------------------

TEST(TagLookup, FindsDepthFirstAndNamesTheMissingTag)
{
    QWidget form, fallback;
    auto *panel = add<QWidget>(&form, QStringLiteral("a_PNL"));
    auto *deep = add<QLineEdit>(panel, QStringLiteral("DBN_name_K"), 1001);
    auto *later = add<QLineEdit>(&form, QStringLiteral("DBN_name2_K"), 1001);
    add<QLabel>(panel, QStringLiteral("leer_LB"), 1)->setText(QString());
    add<QLabel>(&form, QStringLiteral("name_LB"), 1)->setText(QStringLiteral("Firma"));
    auto *menu = add<QListWidget>(&fallback, QStringLiteral("auswahl_LBX"));
    auto *item = new QListWidgetItem(QStringLiteral("Kunden"), menu);
    item->setData(fkItemTagRole, 2);
    auto *other = add<QLineEdit>(&fallback, QStringLiteral("x_ED"), 1002);

    // The search is depth-first: the tagged edit inside the panel comes before the later edit on
    // the form with the same tag.
    EXPECT_EQ(FMX_ObjectByTag(&form, 1001), deep);
    EXPECT_NE(FMX_ObjectByTag(&form, 1001), later);
    // Tag 1002 is not on the form, so this overload goes on to search the fallback root.
    EXPECT_EQ(FMX_ObjectByTag(&form, &fallback, 1002), other);
    EXPECT_EQ(FMX_TextByTag(&form, 1), QStringLiteral("Firma")) << "an empty caption does not end the search";
    // Tag 2 is found on a list item through fkItemTagRole, and the item's text is returned.
    EXPECT_EQ(FMX_TextByTag(&form, &fallback, 2), QStringLiteral("Kunden"));
    // A tag found in neither root throws AppError with a message naming the function and the tag
    // id.
    try {
        FMX_ObjectByTag(&form, 1007);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Funktion FMX_ObjectBaTyg: Tag ID = 1007 nicht gefunden"));
    }
    try {
        FMX_TextByTag(&form, &fallback, 7);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Funktion FMX_TextByTag: Tag ID = 7 nicht gefunden"));
    }
}

// ---- moveValue ----------------------------------------------------------------------

TEST(MoveValue, CopiesByTheTargetsKind)
{
    QWidget screen, editor;
    auto *edit = add<QLineEdit>(&screen, QStringLiteral("DBN_name_K"));
    auto *memo = add<QPlainTextEdit>(&screen, QStringLiteral("DBN_adresse_K"));
    auto *sw = add<FkSwitch>(&screen, QStringLiteral("DBN_x_SW"));
    auto *combo = add<QComboBox>(&screen, QStringLiteral("DBN_c_K"));
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto *date = add<QDateEdit>(&screen, QStringLiteral("DBN_d_K"));
    auto *time = add<QTimeEdit>(&screen, QStringLiteral("DBN_t_K"));

    // Sources live in a separate widget and have no DBN_ names, since moveValue takes the controls
    // themselves.
    auto *srcEdit = add<QLineEdit>(&editor, QStringLiteral("e"));
    srcEdit->setText(QStringLiteral("D'Amico"));
    auto *srcMemo = add<QPlainTextEdit>(&editor, QStringLiteral("m"));
    srcMemo->setPlainText(QStringLiteral("a\nb\nc"));
    auto *srcCheck = add<QCheckBox>(&editor, QStringLiteral("k"));
    srcCheck->setChecked(true);
    auto *srcCombo = add<QComboBox>(&editor, QStringLiteral("c"));
    srcCombo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    srcCombo->setCurrentIndex(2);
    auto *srcDate = add<QDateEdit>(&editor, QStringLiteral("d"));
    srcDate->setDate(QDate(2025, 12, 31));
    auto *srcTime = add<QTimeEdit>(&editor, QStringLiteral("t"));
    srcTime->setTime(QTime(17, 30));

    // Each copy follows the target's kind: the checkbox sets the switch, the combo copies its
    // index, and the date and time copy their values.
    moveValue(edit, srcEdit);
    moveValue(memo, srcMemo);
    moveValue(sw, srcCheck);
    moveValue(combo, srcCombo);
    moveValue(date, srcDate);
    moveValue(time, srcTime);
    EXPECT_EQ(edit->text(), QStringLiteral("D'Amico"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb\nc"));
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(date->date(), QDate(2025, 12, 31));
    EXPECT_EQ(time->time(), QTime(17, 30));

    // An empty source date empties the target rather than leaving the earlier date there.
    setDateEditEmpty(srcDate);
    moveValue(date, srcDate);
    EXPECT_TRUE(isDateEditEmpty(date));

    auto *label = add<QLabel>(&screen, QStringLiteral("DBN_l_LB"));
    try {
        // A label is not a kind moveValue copies into, so it throws AppError.
        moveValue(label, srcEdit);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("In Funktion moveValue unbekates FMX Object"));
    }
}

// ---- against the database -----------------------------------------------------------

class BindingDb : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override
    {
        // Each case gets a fresh database. The schema is built for user gast and group sys1, which
        // the inserted rows use as owner and group.
        db = std::make_unique<TestDb>(GetParam());
        DB_Build(*db->ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    }
    QString lastIdSql() const
    {
        // Passed to insertFromValues so that afterwards the query holds the new row's id in column
        // id, which the tests read.
        return db->ls->any_QY->connection()->lastInsertIdTail();
    }
    // The row of one table as a screen would hold it, in its own query.
    void select(DbQuery &q, const QString &table, const QString &key, qint64 id)
    {
        // Loads the row with the given key into q. If it does not find exactly one row, the ASSERT
        // stops only this helper, not the test.
        daten().zeilen(q, table, {{key, id}});
        ASSERT_EQ(q.recordCount(), 1);
    }
    TestDaten daten() { return TestDaten(*db->ls); }
    QVariant kundenWert(qint64 id, const char *column)
    {
        // Reads one column of the customer with the given kundenID.
        return daten().wert(kunden, QString::fromLatin1(column), {{QStringLiteral("kundenID"), id}});
    }
    const QString kunden = QStringLiteral("kunden");
    const QString auftraege = QStringLiteral("auftraege");
    std::unique_ptr<TestDb> db;
};

struct CustomerForm
{
    // The controls carry tags 1001 to 1008 in order, and info is hidden so that it is neither
    // collected nor filled.
    CustomerForm()
    {
        name = add<QLineEdit>(&form, QStringLiteral("DBN_name_Kunde"), 1001);
        adresse = add<QPlainTextEdit>(&form, QStringLiteral("DBN_adresse_Kunde"), 1002);
        telefon = add<QLineEdit>(&form, QStringLiteral("DBN_telefon_Kunde"), 1003);
        nummerieren = add<FkSwitch>(&form, QStringLiteral("DBN_rechnungNummerieren_Kunde"), 1004);
        nextNummer = add<QLineEdit>(&form, QStringLiteral("DBN_rechnungsNextNummer_Kunde"), 1005);
        owner = add<QComboBox>(&form, QStringLiteral("DBN_adminOwner_Kunde"), 1006);
        owner->addItems({QStringLiteral("anna"), QStringLiteral("gast")});
        gruppe = add<QComboBox>(&form, QStringLiteral("DBN_adminGruppe_Kunde"), 1007);
        gruppe->setEditable(true);
        info = add<QLineEdit>(&form, QStringLiteral("DBN_info_Kunde"), 1008);
        info->hide();
    }
    QWidget form;
    QLineEdit *name, *telefon, *nextNummer, *info;
    QPlainTextEdit *adresse;
    FkSwitch *nummerieren;
    QComboBox *owner, *gruppe;
};

TEST_P(BindingDb, CustomerSavedAndReloadedThroughBoundControls)
{
    // Names with an apostrophe, markup characters, an embedded statement and a backslash must come
    // back unchanged after insert and reload.
    const QStringList names = {QStringLiteral("D'Amico"), QStringLiteral("Müller & Söhne <AG>"),
                               TestDaten::nameMitAnweisung(), QStringLiteral("Back\\slash :F1")};
    for (const QString &n : names) {
        CustomerForm f;
        f.name->setText(n);
        f.adresse->setPlainText(QStringLiteral("Bahnhofstrasse 1\nc/o \"Zürich\"\n8001 Zürich"));
        f.telefon->setText(QString());
        f.nummerieren->setChecked(true);
        f.nextNummer->setText(QString()); // "Nächste Nummer" left empty
        f.owner->setCurrentIndex(1);
        f.gruppe->setEditText(QStringLiteral("sys1"));
        f.info->setText(QStringLiteral("nie gespeichert"));

        QStringList columns, values;
        collectBoundValues(&f.form, columns, values);
        // The hidden info control is not collected, so its column stays NULL after the insert.
        EXPECT_FALSE(columns.contains(QStringLiteral("info")));
        DbQuery &any = *db->ls->any_QY;
        // The insert runs on any_QY, which then holds the new id for the checks and the later
        // updates.
        insertFromValues(any, TestDaten::insertKopf(kunden), columns, values, lastIdSql());
        ASSERT_FALSE(any.eof());
        const qint64 id = any.asInteger(QStringLiteral("id"));
        EXPECT_TRUE(kundenWert(id, "rechnungsNextNummer").isNull()) << "an empty number is stored as NULL";
        EXPECT_TRUE(kundenWert(id, "info").isNull());
        EXPECT_EQ(kundenWert(id, "telefon").toString(), QString()) << "an empty text stays a text";

        CustomerForm shown;
        // The reloaded row sits in a second query, any_QYUpdate, whose kundenID the updates below
        // use as key.
        DbQuery &row = *db->ls->any_QYUpdate;
        select(row, QStringLiteral("kunden"), QStringLiteral("kundenID"), id);
        fillBoundControls(&shown.form, &row);
        EXPECT_EQ(shown.name->text(), n);
        EXPECT_EQ(shown.adresse->toPlainText(), f.adresse->toPlainText());
        EXPECT_TRUE(shown.nummerieren->isChecked());
        // The NULL next number shows as empty text in the line edit.
        EXPECT_EQ(shown.nextNummer->text(), QString());
        EXPECT_EQ(shown.owner->currentText(), QStringLiteral("gast"));
        EXPECT_EQ(shown.gruppe->currentText(), QStringLiteral("sys1"));

        // Change and save through an UPDATE keyed by the row's own query.
        shown.name->setText(n + QStringLiteral(" 2"));
        shown.nummerieren->setChecked(false);
        // The padding of " 42 " is not kept: after the update the value reloads as 42.
        shown.nextNummer->setText(QStringLiteral(" 42 "));
        columns.clear();
        values.clear();
        collectBoundValues(&shown.form, columns, values);
        // The UPDATE runs on any_QY, keyed by the kundenID of row's current record.
        updateFromValues(any, TestDaten::updateKopf(kunden), QString(), columns, values, &row,
                         QStringLiteral("kundenID"));
        select(row, QStringLiteral("kunden"), QStringLiteral("kundenID"), id);
        CustomerForm again;
        fillBoundControls(&again.form, &row);
        EXPECT_EQ(again.name->text(), n + QStringLiteral(" 2"));
        EXPECT_FALSE(again.nummerieren->isChecked());
        EXPECT_EQ(again.nextNummer->text(), QStringLiteral("42"));

        // Emptied again: back to NULL on both dialects.
        again.nextNummer->clear();
        columns.clear();
        values.clear();
        collectBoundValues(&again.form, columns, values);
        updateFromValues(any, TestDaten::updateKopf(kunden), QString(), columns, values, &row,
                         QStringLiteral("kundenID"));
        EXPECT_TRUE(kundenWert(id, "rechnungsNextNummer").isNull());
    }
    // Each name added exactly one customer, so the updates changed rows rather than adding new
    // ones.
    EXPECT_EQ(daten().anzahl(kunden), names.size());
}

TEST_P(BindingDb, OrderWithDatesAmountsAndSwitch)
{
    QWidget form;
    add<QLineEdit>(&form, QStringLiteral("DBN_auftragName_A"))->setText(QStringLiteral("Küche"));
    add<QLineEdit>(&form, QStringLiteral("DBN_adminOwner_A"))->setText(QStringLiteral("gast"));
    add<QLineEdit>(&form, QStringLiteral("DBN_adminGruppe_A"))->setText(QStringLiteral("sys1"));
    // Amounts accept an apostrophe as thousands separator and a comma as decimal mark: 1'505.00 is
    // stored as 1505 and 1505,50 as 1505.5.
    add<QLineEdit>(&form, QStringLiteral("DBN_vorgabeBetrag_A"))->setText(QStringLiteral("1'505.00"));
    add<QLineEdit>(&form, QStringLiteral("DBN_total_A"))->setText(QStringLiteral("1505,50"));
    // An empty amount is stored as NULL.
    add<QLineEdit>(&form, QStringLiteral("DBN_totalNetto_A"))->setText(QString());
    add<FkSwitch>(&form, QStringLiteral("DBN_auftragErledigt_SW"))->setChecked(true);
    add<QDateEdit>(&form, QStringLiteral("DBN_auftragErledigtAm_A"))->setDate(QDate(2026, 3, 1));
    // An emptied date edit is stored as NULL.
    setDateEditEmpty(add<QDateEdit>(&form, QStringLiteral("DBN_rechnungBezahltAm_A")));
    // A date shown in an edit ("DD.MM.YYYY") is stored as a date too.
    add<QLineEdit>(&form, QStringLiteral("DBN_rechnungErstelltAm_A"))->setText(QStringLiteral("02.03.2026"));

    QStringList columns, values;
    collectBoundValues(&form, columns, values);
    DbQuery &any = *db->ls->any_QY;
    insertFromValues(any, TestDaten::insertKopf(auftraege), columns, values, lastIdSql());
    const qint64 id = any.asInteger(QStringLiteral("id"));
    const auto value = [&](const char *column) {
        return daten().auftragWert(id, QString::fromLatin1(column));
    };
    EXPECT_DOUBLE_EQ(value("vorgabeBetrag").toDouble(), 1505.0);
    EXPECT_DOUBLE_EQ(value("total").toDouble(), 1505.5);
    EXPECT_TRUE(value("totalNetto").isNull());
    EXPECT_TRUE(value("rechnungBezahltAm").isNull());
    EXPECT_EQ(value("auftragErledigt").toInt(), 1);
    // A date from a date edit and a DD.MM.YYYY text from a line edit are both stored as plain
    // dates.
    EXPECT_EQ(
        daten().anzahlWo(auftraege, {{QStringLiteral("auftragErledigtAm"), QStringLiteral("2026-03-01")},
                                     {QStringLiteral("rechnungErstelltAm"), QStringLiteral("2026-03-02")}}),
        1);

    QWidget shown;
    auto *betrag = add<QLineEdit>(&shown, QStringLiteral("DBN_vorgabeBetrag_A"));
    auto *total = add<QLineEdit>(&shown, QStringLiteral("DBN_total_A"));
    auto *netto = add<QLineEdit>(&shown, QStringLiteral("DBN_totalNetto_A"));
    auto *erledigt = add<FkSwitch>(&shown, QStringLiteral("DBN_auftragErledigt_SW"));
    auto *am = add<QDateEdit>(&shown, QStringLiteral("DBN_auftragErledigtAm_A"));
    // The same column in a line edit shows as DD.MM.YYYY text, here 01.03.2026.
    auto *amText = add<QLineEdit>(&shown, QStringLiteral("DBN_auftragErledigtAm_T"));
    auto *bezahlt = add<QDateEdit>(&shown, QStringLiteral("DBN_rechnungBezahltAm_A"));
    // auftragErstellt was not part of the insert but is filled on reload and shown as dd.MM.yyyy
    // HH:mm.
    auto *erstellt = add<QLineEdit>(&shown, QStringLiteral("DBN_auftragErstellt_A"));
    DbQuery &row = *db->ls->any_QYUpdate;
    select(row, QStringLiteral("auftraege"), QStringLiteral("auftragID"), id);
    fillBoundControls(&shown, &row);
    EXPECT_EQ(betrag->text(), QStringLiteral("1505.00"));
    EXPECT_EQ(total->text(), QStringLiteral("1505.50"));
    // A NULL amount shows as 0.00 in a line edit.
    EXPECT_EQ(netto->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(erledigt->isChecked());
    EXPECT_EQ(am->date(), QDate(2026, 3, 1));
    EXPECT_EQ(amText->text(), QStringLiteral("01.03.2026"));
    EXPECT_TRUE(isDateEditEmpty(bezahlt)) << "a NULL date shows empty instead of failing";
    EXPECT_TRUE(QDateTime::fromString(erstellt->text(), QStringLiteral("dd.MM.yyyy HH:mm")).isValid())
        << erstellt->text().toStdString();

    // Collected again, the shown texts go back unchanged ("DD.MM.YYYY" and "0.00" included).
    columns.clear();
    values.clear();
    // Hidden so that its date-and-time text is not written back.
    erstellt->hide();
    collectBoundValues(&shown, columns, values);
    updateFromValues(any, TestDaten::updateKopf(auftraege), QString(), columns, values, &row,
                     QStringLiteral("auftragID"));
    EXPECT_DOUBLE_EQ(value("total").toDouble(), 1505.5);
    // Because the shown 0.00 is collected back, totalNetto is now 0 instead of NULL.
    EXPECT_DOUBLE_EQ(value("totalNetto").toDouble(), 0.0);
    EXPECT_TRUE(value("rechnungBezahltAm").isNull());
    EXPECT_EQ(
        daten().anzahlWo(auftraege, {{QStringLiteral("auftragErledigtAm"), QStringLiteral("2026-03-01")}}),
        1);
}

TEST_P(BindingDb, TextsANumberColumnCannotHoldAreRefusedBeforeAnythingIsWritten)
{
    DbQuery &any = *db->ls->any_QY;
    const QStringList columns = {QStringLiteral("name"), QStringLiteral("adminOwner"), QStringLiteral("adminGruppe"),
                                 QStringLiteral("rechnungsNextNummer")};
    try {
        // Inserted without the id tail. A text that is not a number for a number column throws
        // before anything is written, so no customer exists afterwards.
        insertFromValues(
            any, TestDaten::insertKopf(kunden), columns,
            {QStringLiteral("A"), QStringLiteral("gast"), QStringLiteral("sys1"), QStringLiteral("zwölf")});
        FAIL() << "accepted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ungültige Zahl im Feld rechnungsNextNummer: 'zwölf'"));
    }
    EXPECT_EQ(daten().anzahl(kunden), 0);
}

// A text longer than its column is refused with the field's name on both databases
// (never cut), counted in characters; one that just fits is stored whole.
TEST_P(BindingDb, TextsLongerThanTheirColumnAreRefusedBeforeAnythingIsWritten)
{
    DbQuery &any = *db->ls->any_QY;
    const QStringList columns = {QStringLiteral("name"), QStringLiteral("adminOwner"), QStringLiteral("adminGruppe")};
    // The declared width of kunden.name, counted in characters.
    const int breite = columnWidth(QStringLiteral("kunden"), QStringLiteral("name"));
    ASSERT_GT(breite, 0);
    try {
        // One character over the width is refused with the field's quoted name, and no row is
        // written.
        insertFromValues(
            any, TestDaten::insertKopf(kunden), columns,
            {QString(breite + 1, QChar(0x00FC)), QStringLiteral("gast"), QStringLiteral("sys1")});
        FAIL() << "accepted";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("„name“ ist zu lang"))) << e.message().toStdString();
    }
    EXPECT_EQ(daten().anzahl(kunden), 0);
    // Exactly breite characters of the same kind still fit and are stored whole.
    const QString passt(breite, QChar(0x00FC));
    insertFromValues(any, TestDaten::insertKopf(kunden), columns,
                     {passt, QStringLiteral("gast"), QStringLiteral("sys1")});
    EXPECT_EQ(daten().wert(kunden, QStringLiteral("name")).toString(), passt);
}

// Ten bound controls reach their columns in order, and the change of the row keyed by its
// own query reaches each of them (the statement's parameters are checked with the data layer).
TEST_P(BindingDb, TenControlsAreSavedAndChangedInTheirColumns)
{
    const QStringList cols = {QStringLiteral("name"),      QStringLiteral("adresse"),  QStringLiteral("telefon"),
                              QStringLiteral("anredeText"), QStringLiteral("endText"),  QStringLiteral("grussText"),
                              QStringLiteral("email"),     QStringLiteral("info"),     QStringLiteral("adminOwner"),
                              QStringLiteral("adminGruppe")};
    QWidget form;
    // Each control DBN_<column>_K binds to its column. Each value holds an apostrophe, for example
    // grussText'1.
    for (const QString &c : cols)
        add<QLineEdit>(&form, QStringLiteral("DBN_") + c + QStringLiteral("_K"))->setText(c + QStringLiteral("'1"));
    QStringList columns, values;
    collectBoundValues(&form, columns, values);
    ASSERT_EQ(columns, cols);
    DbQuery &any = *db->ls->any_QY;
    // Only one customer exists, so the unfiltered reads below return this row.
    insertFromValues(any, TestDaten::insertKopf(kunden), columns, values);
    EXPECT_EQ(daten().wert(kunden, QStringLiteral("grussText")).toString(), QStringLiteral("grussText'1"));

    DbQuery &row = *db->ls->any_QYUpdate;
    // Loads every customer, here just one, into row, whose kundenID keys the update.
    daten().zeilen(row, kunden);
    // Every value changes from '1 to '2, so every column has to be written for the checks to pass.
    for (QString &v : values)
        v.replace(QStringLiteral("'1"), QStringLiteral("'2"));
    updateFromValues(any, TestDaten::updateKopf(kunden), QString(), columns, values, &row,
                     QStringLiteral("kundenID"));
    EXPECT_EQ(daten().wert(kunden, QStringLiteral("grussText")).toString(), QStringLiteral("grussText'2"));
    EXPECT_EQ(daten().wert(kunden, QStringLiteral("adminGruppe")).toString(),
              QStringLiteral("adminGruppe'2"));
}

TEST_P(BindingDb, ColumnsTheQueryLacksRaiseUnlessHiddenFirst)
{
    // rechnungNummerieren is inserted as NULL, which the switch must show as off.
    daten().einfuegen(kunden, {{QStringLiteral("name"), QStringLiteral("A")},
                               {QStringLiteral("adminOwner"), QStringLiteral("gast")},
                               {QStringLiteral("adminGruppe"), QStringLiteral("sys1")},
                               {QStringLiteral("rechnungNummerieren"), QVariant()}});
    DbQuery &row = *db->ls->any_QYUpdate;
    // The query selects only name and rechnungNummerieren, so DBN_email has no column in it.
    daten().zeilen(row, kunden, {}, QStringLiteral("name, rechnungNummerieren"));
    QWidget form;
    auto *name = add<QLineEdit>(&form, QStringLiteral("DBN_name_K"));
    auto *sw = add<FkSwitch>(&form, QStringLiteral("DBN_rechnungNummerieren_K"));
    sw->setChecked(true);
    auto *combo = add<QComboBox>(&form, QStringLiteral("DBN_name_CB"));
    combo->addItems({QStringLiteral("B"), QStringLiteral("C")});
    combo->setCurrentIndex(0);
    auto *extra = add<QLineEdit>(&form, QStringLiteral("DBN_email_K"));
    // Filling throws while a bound control's column is missing from the query.
    EXPECT_THROW(fillBoundControls(&form, &row), AppError);

    // Only the control whose column is missing gets hidden; name stays visible, and filling then
    // succeeds.
    hideUnboundControls(&form, &row);
    EXPECT_TRUE(extra->isHidden());
    EXPECT_FALSE(name->isHidden());
    fillBoundControls(&form, &row);
    EXPECT_EQ(name->text(), QStringLiteral("A"));
    EXPECT_FALSE(sw->isChecked()) << "NULL switches off";
    EXPECT_EQ(combo->currentIndex(), -1) << "a text not among the entries selects nothing";
    QStringList columns, values;
    collectBoundValues(&form, columns, values);
    // name appears twice because two controls bind to it. The combo with no selection collects as
    // empty.
    EXPECT_EQ(columns, (QStringList{QStringLiteral("name"), QStringLiteral("rechnungNummerieren"),
                                    QStringLiteral("name")}));
    EXPECT_EQ(values, (QStringList{QStringLiteral("A"), QStringLiteral("0"), QString()}));
}

TEST_P(BindingDb, KeyMayComeFromTheStatementsOwnQuery)
{
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")})
        daten().einfuegen(kunden, {{QStringLiteral("name"), name},
                                   {QStringLiteral("adminOwner"), QStringLiteral("gast")},
                                   {QStringLiteral("adminGruppe"), QStringLiteral("sys1")}});
    DbQuery &any = *db->ls->any_QY;
    // any_QY holds only customer B and also runs the update, so one query serves as both the
    // statement and the source of the key.
    daten().zeilen(any, kunden, {{QStringLiteral("name"), QStringLiteral("B")}});
    updateFromValues(any, TestDaten::updateKopf(kunden), QString(), {QStringLiteral("info")},
                     {QStringLiteral("nur B")}, &any, QStringLiteral("kundenID"));
    EXPECT_EQ(daten().anzahlWo(kunden, {{QStringLiteral("info"), QStringLiteral("nur B")},
                                        {QStringLiteral("name"), QStringLiteral("B")}}),
              1);
    // Exactly one customer has info set, so A was left untouched.
    EXPECT_EQ(
        daten().anzahlWo(kunden, {{QStringLiteral("info"), QVariant(), TestDaten::Vergleich::Ungleich}}), 1);
}

TEST_P(BindingDb, ImageControlShowsTheBlobOfItsColumn)
{
    // An 8 by 6 red PNG is stored as an artefact of owner 3, then read back through artefactTyp_QY
    // by that id and type.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    DbQuery &ins = *db->ls->artefactInsert_QY;
    ins.setString(QStringLiteral("TYP"), QStringLiteral("JPG"));
    ins.setString(QStringLiteral("OWNER"), QStringLiteral("AUFTRAG"));
    ins.setInteger(QStringLiteral("OWNERID"), 3);
    ins.setBlob(QStringLiteral("DATA"), png);
    ins.execute();
    DbQuery &row = *db->ls->artefactTyp_QY;
    row.setInteger(QStringLiteral("ID"), 3);
    row.setString(QStringLiteral("TYP"), QStringLiteral("JPG"));
    row.execute();
    QWidget form;
    auto *image = add<QLabel>(&form, QStringLiteral("DBN_artefact_IMG"));
    // Marking the label as an image makes it bound to column artefact and filled with a pixmap
    // from the blob.
    setFkImage(image);
    fillBoundControls(&form, &row);
    EXPECT_EQ(image->pixmap().size(), QSize(8, 6));
    QStringList columns, values;
    collectBoundValues(&form, columns, values);
    EXPECT_TRUE(columns.isEmpty()) << "images are not saved through the binding";
}

INSTANTIATE_TEST_SUITE_P(Dialects, BindingDb, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
