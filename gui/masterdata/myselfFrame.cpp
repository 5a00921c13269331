/*
 * Shows and edits the client's own profile (personal data, mail, bank, HTTP, FTP, database,
 * dunning levels and texts) in a tab widget, one record tab per entry of tabDefs plus a help tab.
 * Each field listed in MandantProfil::felder becomes a caption and a control in its tab's grid,
 * and m_controls maps the field number to the control; the same values also appear in each tab's
 * HTML panel, which generateEditHTML rebuilds after every change. run loads the profile row and
 * fills the controls, update_BTClick saves the bound values and reads them back, and m_filling
 * keeps the fill itself from counting as an edit. The mail check sends a code in the background
 * and, once it is confirmed, sets the verified switch, field 27.
 */
#include "gui/masterdata/myselfFrame.h"

#include "core/appError.h"
#include "data/dbQuery.h"
#include "gui/masterdata/adressVorschau.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/hintergrundArbeit.h"
#include "gui/ui/htmlHelper.h"
#include "gui/ui/icons.h"
#include "gui/ui/screenParts.h"
#include "gui/ui/widgetTexts.h"
#include "mahnung/mahnStufen.h"
#include "mail/mailText.h"
#include "masterdata/mandantProfil.h"
#include "masterdata/myselfHilfe.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One entry per record tab: the object names of its page, panels and form, the tab title, the HTML
// section title and the tab icon.
struct TabDef
{
    const char *ti;
    const char *title;
    const char *record;
    const char *lbx;
    const char *edit;
    const char *help;
    const char *section;
    int icon; // fkTabPixmap: 0 bank, 1 database, 2 ftp, 3 http, 4 user, 5 email
};

// The order of entries is the tab order and the index into m_tabs, so a change here also moves the
// fixed indices used in buildTabs.
const TabDef tabDefs[Tmyself_Frame::tabCount] = {
    {"Du_TI", "Sie", "DU_PNL", "du_LBX", "DU_EDIT_HTML", "DU_HELP_HTML", "Eigene Daten", 4},
    {"EMail_TI", "EMail", "EMail_PNL", "EMail_LBX", "EMail_EDIT_HTML", "EMail_HELP_HTML", "EMail Definitionen", 5},
    {"Bank_TI", "Bank", "bank_PNL", "bank_LBX", "bank_edit_HTML", "bank_HELP_HTML", "Bank Definitionen", 0},
    {"http_TI", "HTTP", "http_PNL", "http_LBX", "http_EDIT_HTML", "http_HELP_HTML", "HTTP Definitionen", 3},
    {"ftp_TI", "FTP", "ftp_PNL", "ftp_LBX", "ftp_EDIT_HTML", "ftp_HELP_HTML", "FTP Definitionen", 2},
    {"db_TI", "DB", "DB_PNL", "db_LBX", "db_EDIT_HTML", "db_HELP_HTML", "DB Definitionen", 1},
    {"mahnungen_TI", "Mahnungen", "mahnungen_PNL", "mahnungen_LBX", "mahnungen_EDIT_HTML", "mahnungen_HELP_HTML",
     "Mahnstufen", 0},
    {"texte_TI", "Texte", "texte_PNL", "texte_LBX", "texte_EDIT_HTML", "texte_HELP_HTML", "Texte Definitionen", 4},
};

// Indexed by the current tab; it holds one entry more than the record tabs, for the help tab that
// buildHilfeTab appends last.
const char *const tabHeaders[] = {"Personalien",          "EMail Informationen",         "Bank Informationen",
                                  "HTTP Empfangs Informationen", "FTP Informationen", "Datenbank Informationen",
                                  "Mahnungen", "Texte für Kunden und EMail", "Mandant Hilfe"};

// An empty reminder field means the default; the field shows which.
QString mahnPlatzhalter(int feld)
{
    // Fields 90 to 98 form three groups of three, one group per dunning level. Example: field 94
    // gives level (94 - 90) / 3 + 1 = 2 and position (94 - 90) % 3 = 1, so its placeholder is the
    // default number of days of level 2.
    const int stufe = (feld - 90) / 3 + 1;
    // Kept: a reference into the temporary levels would dangle.
    const MahnStufen standardStufen = MahnStufen::standard();
    const MahnStufe &standard = standardStufen[stufe];
    switch ((feld - 90) % 3) {
    case 0:
        return standardMahnName(stufe);
    case 1:
        return QString::number(standard.tage);
    default:
        return standard.gebuehr.toSql();
    }
}

QString titel1()
{
    return QStringLiteral("Mandanendaten");
}

} // namespace

// Builds the whole frame once; values arrive only with run, which needs the session settings.
Tmyself_Frame::Tmyself_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("myself_Frame"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    mandantEingabe_PNL = fkNamed<QWidget>(this, QStringLiteral("mandantEingabe_PNL"));
    auto *pnl = new QVBoxLayout(mandantEingabe_PNL);
    pnl->setContentsMargins(8, 8, 8, 6);
    pnl->setSpacing(6);
    outer->addWidget(mandantEingabe_PNL);

    transportWarnung_LB = fkNamed<QLabel>(mandantEingabe_PNL, QStringLiteral("transportWarnung_LB"));
    transportWarnung_LB->setTextFormat(Qt::PlainText);
    transportWarnung_LB->setWordWrap(true);
    transportWarnung_LB->setAccessibleName(QStringLiteral("Warnung Verschlüsselung"));
    transportWarnung_LB->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4ce; color: #5c3c00; border: 1px solid #e0b400; padding: 4px; }"));
    transportWarnung_LB->hide();
    pnl->addWidget(transportWarnung_LB);

    main_TC = fkNamed<QTabWidget>(mandantEingabe_PNL, QStringLiteral("main_TC"));
    main_TC->setTabPosition(QTabWidget::North);
    main_TC->setIconSize(QSize(22, 22));
    main_TC->setDocumentMode(true);
    main_TC->setAccessibleName(QStringLiteral("Mandant Register"));
    // The tabs have to exist before the signal connections below, since buildFelder creates the
    // controls they refer to.
    buildTabs();
    pnl->addWidget(main_TC, 1);

    // The verification of the mail settings, shown while the address is not verified.
    emailCheck_PNL = fkNamed<QFrame>(mandantEingabe_PNL, QStringLiteral("emailCheck_PNL"));
    static_cast<QFrame *>(emailCheck_PNL)->setFrameShape(QFrame::StyledPanel);
    auto *check = new QHBoxLayout(emailCheck_PNL);
    check->setContentsMargins(8, 6, 8, 6);
    emailCheck_BT = new QPushButton(fkIcon(4), QStringLiteral("EMail Anfordern"), emailCheck_PNL);
    emailCheck_BT->setObjectName(QStringLiteral("emailCheck_BT"));
    emailCheck_BT->setAccessibleName(QStringLiteral("EMail Anfordern"));
    emailCheck_BT->setToolTip(QStringLiteral("Einen Verifikationscode an die eigene EMail Adresse senden"));
    emailCode_ED = fkNamed<QLineEdit>(emailCheck_PNL, QStringLiteral("emailCode_ED"));
    emailCode_ED->setPlaceholderText(QStringLiteral("email code aus dem EMail"));
    emailCode_ED->setAccessibleName(QStringLiteral("Verifikationscode"));
    emailCheckCode_BT = new QPushButton(fkIcon(0), QStringLiteral("Code bestätigen"), emailCheck_PNL);
    emailCheckCode_BT->setObjectName(QStringLiteral("emailCheckCode_BT"));
    emailCheckCode_BT->setAccessibleName(QStringLiteral("Code bestätigen"));
    emailCheckCode_BT->setToolTip(QStringLiteral("Den Verifikationscode aus dem EMail bestätigen"));
    check->addWidget(emailCheck_BT);
    check->addWidget(emailCode_ED, 1);
    check->addWidget(emailCheckCode_BT);
    pnl->addWidget(emailCheck_PNL);

    emailTestText_LB = new QLabel(QStringLiteral("Sie haben eine EMail mit einem Code erhalten. Bitte tragen sie diesen "
                                                 "Code in oberes Felde ein und drücken den bestätigungs Button"),
                                  mandantEingabe_PNL);
    emailTestText_LB->setObjectName(QStringLiteral("emailTestText_LB"));
    emailTestText_LB->setWordWrap(true);
    pnl->addWidget(emailTestText_LB);

    buildBottom(mandantEingabe_PNL);

    emailCheck_PNL->hide();
    emailTestText_LB->hide();

    // The tab-change and button handlers run through guarded, which passes them to
    // ConfirmDialog::guard; the handlers that throw AppError depend on that wrapper.
    connect(main_TC, &QTabWidget::currentChanged, this, [this]() { guarded([this]() { main_TCChange(); }); });
    connect(update_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { update_BTClick(); }); });
    connect(manadant_hilfe_BT, &QPushButton::clicked, this,
            [this]() { guarded([this]() { manadant_hilfe_BTClick(); }); });
    connect(emailCheck_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { emailCheck_BTClick(); }); });
    connect(emailCheckCode_BT, &QPushButton::clicked, this,
            [this]() { guarded([this]() { emailCheckCode_BTClick(); }); });
    // Return in the code field confirms like the button.
    connect(emailCode_ED, &QLineEdit::returnPressed, this,
            [this]() { guarded([this]() { emailCheckCode_BTClick(); }); });

    setTabOrder(emailCheck_BT, emailCode_ED);
    setTabOrder(emailCode_ED, emailCheckCode_BT);
    setTabOrder(emailCheckCode_BT, update_BT);
    setTabOrder(update_BT, manadant_hilfe_BT);
}

// The six record tabs, the help tab, then the fields in their tabs.
void Tmyself_Frame::buildTabs()
{
    for (int i = 0; i < tabCount; ++i)
        buildTab(i);
    Du_TI = m_tabs[0].ti;
    EMail_TI = m_tabs[1].ti;
    Bank_TI = m_tabs[2].ti;
    http_TI = m_tabs[3].ti;
    ftp_TI = m_tabs[4].ti;
    db_TI = m_tabs[5].ti;
    // Index 6, the reminders tab, gets no member pointer of its own.
    texte_TI = m_tabs[7].ti; // after the reminders tab
    // The help tab is added after the loop, so its index equals tabCount.
    buildHilfeTab();
    buildFelder();

    // Under the address tab in both display modes: how the QR-bill reads the address.
    const int adresseTab = MandantProfil::tabOfFeld(4);
    adresseQr_LB = adressVorschauLabel(m_tabs[adresseTab].ti, QStringLiteral("adresseQr_LB"),
                                       static_cast<QPlainTextEdit *>(feldControl(4)));
    adresseQr_LB->setContentsMargins(12, 0, 12, 4);
    m_tabs[adresseTab].ti->layout()->addWidget(adresseQr_LB);
}

// One record tab: the form (a grid the fields fill later) or the HTML panel, and its help.
void Tmyself_Frame::buildTab(int i)
{
    const TabDef &d = tabDefs[i];
    Tab &t = m_tabs[i];
    t.ti = new QWidget(main_TC);
    t.ti->setObjectName(QString::fromLatin1(d.ti));
    auto *tiLayout = new QVBoxLayout(t.ti);
    tiLayout->setContentsMargins(0, 6, 0, 0);

    t.record = new QWidget(t.ti);
    t.record->setObjectName(QString::fromLatin1(d.record));
    auto *recordLayout = new QVBoxLayout(t.record);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    recordLayout->setSpacing(4);
    tiLayout->addWidget(t.record);

    t.content = new QWidget(t.record);
    t.content->setObjectName(QString::fromLatin1(d.lbx) + QStringLiteral("_Inhalt"));
    auto *contentLayout = new QVBoxLayout(t.content);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    t.form = new QScrollArea(t.content);
    t.form->setObjectName(QString::fromLatin1(d.lbx) + QStringLiteral("_Form"));
    t.form->setWidgetResizable(true);
    t.form->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget hands ownership to the scroll area.
    t.lbx = new QWidget;
    t.lbx->setObjectName(QString::fromLatin1(d.lbx));
    auto *grid = new QGridLayout(t.lbx);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    t.form->setWidget(t.lbx);

    t.edit = new FkHtmlPanel(t.content);
    t.edit->setObjectName(QString::fromLatin1(d.edit));
    t.edit->setPanelStyleSheet(htmlRecordStyleSheet());
    t.edit->setAccessibleName(QString::fromUtf8(d.section));
    t.edit->setFrameShape(QFrame::NoFrame);
    contentLayout->addWidget(t.form);
    contentLayout->addWidget(t.edit);
    // The HTML panel shows first; run then chooses between grid and panel by ls->nonHtmlUser.
    t.form->hide();

    t.help = new FkHtmlPanel(t.record);
    t.help->setObjectName(QString::fromLatin1(d.help));
    t.help->setPanelStyleSheet(htmlHelpStyleSheet());
    t.help->setAccessibleName(QStringLiteral("Hilfe ") + QString::fromUtf8(d.title));
    t.help->setPanelHtml(MyselfHilfe::html(i));
    // The help panel starts hidden under the content and is shown by the help button.
    t.help->hide();
    recordLayout->addWidget(t.content, 1);
    recordLayout->addWidget(t.help, 1);

    main_TC->addTab(t.ti, QIcon(fkTabPixmap(d.icon)), QString::fromUtf8(d.title));

    // Clicks in the record panel and in its help both lead to edit_HTMLElementClick with the
    // clicked field number.
    connect(t.edit, &FkHtmlPanel::feldClicked, this,
            [this](int feld, const QString &) { guarded([this, feld]() { edit_HTMLElementClick(feld); }); });
    connect(t.help, &FkHtmlPanel::feldClicked, this,
            [this](int feld, const QString &) { guarded([this, feld]() { edit_HTMLElementClick(feld); }); });
}

void Tmyself_Frame::buildHilfeTab()
{
    hilfe_TI = fkNamed<QWidget>(main_TC, QStringLiteral("hilfe_TI"));
    auto *hilfeLayout = new QVBoxLayout(hilfe_TI);
    hilfeLayout->setContentsMargins(0, 6, 0, 0);
    hilfe_HTML = fkNamed<FkHtmlPanel>(hilfe_TI, QStringLiteral("hilfe_HTML"));
    hilfe_HTML->setPanelStyleSheet(htmlHelpStyleSheet());
    hilfe_HTML->setAccessibleName(QStringLiteral("Mandant Hilfe"));
    hilfe_HTML->setFrameShape(QFrame::NoFrame);
    hilfe_HTML->setPanelHtml(MyselfHilfe::html(tabCount));
    hilfeLayout->addWidget(hilfe_HTML);
    main_TC->addTab(hilfe_TI, fkIcon(2), QStringLiteral("Hilfe"));
}

// Every field of the profile as a row of its tab's grid: caption and control; the tab
// order follows the rows and skips read-only fields.
void Tmyself_Frame::buildFelder()
{
    // Per tab, the last control that can take focus and the next free grid row.
    QWidget *lastOfTab[tabCount] = {};
    int rows[tabCount] = {};
    for (const MandantFeld &f : MandantProfil::felder()) {
        const int i = MandantProfil::tabOfFeld(f.feld);
        Tab &t = m_tabs[i];
        auto *grid = static_cast<QGridLayout *>(t.lbx->layout());

        auto *caption = new QLabel(f.titel, t.lbx);
        caption->setObjectName(QStringLiteral("feld") + QString::number(f.feld) + QStringLiteral("_LB"));
        setFkTag(caption, f.feld);

        QWidget *control = createFeldControl(f, t.lbx);
        control->setObjectName(f.control);
        setFkTag(control, 1000 + f.feld);
        control->setAccessibleName(f.titel);
        caption->setBuddy(control);
        // m_controls is the only link from a field number to its control; feldControl and every
        // handler depend on it.
        m_controls.insert(f.feld, control);

        const Qt::Alignment labelAlign =
            Qt::AlignRight | (f.art == MandantFeld::Mehrzeilig ? Qt::AlignTop : Qt::AlignVCenter);
        grid->addWidget(caption, rows[i], 0, labelAlign);
        grid->addWidget(control, rows[i], 1, f.art == MandantFeld::Schalter ? Qt::AlignLeft : Qt::Alignment());
        ++rows[i];
        // Read-only fields are disabled, so they neither join the chain nor become its last link.
        // Example: fields A, B (read-only), C in one tab give tab order A to C.
        if (lastOfTab[i] && control->isEnabled())
            setTabOrder(lastOfTab[i], control);
        if (control->isEnabled())
            lastOfTab[i] = control;
    }
    for (int i = 0; i < tabCount; ++i)
        static_cast<QGridLayout *>(m_tabs[i].lbx->layout())->setRowStretch(rows[i], 1);
}

// The control for a field of its kind, connected to the screen's change handlers.
QWidget *Tmyself_Frame::createFeldControl(const MandantFeld &f, QWidget *parent)
{
    QWidget *control = nullptr;
    if (f.art == MandantFeld::Schalter) {
        auto *sw = new FkSwitch(parent);
        control = sw;
        // Fields 5 and 27 redraw the verification panel; every other switch except 62 only counts
        // as an edit.
        if (f.feld == 5 || f.feld == 27)
            connect(sw, &QAbstractButton::toggled, this,
                    [this]() { guarded([this]() { DBN_emailGetested_MandantSwitch(); }); });
        else if (f.feld == 62)
            connect(sw, &QAbstractButton::toggled, this,
                    [this]() { guarded([this]() { saveDefault_SWSwitch(); }); });
        else
            connect(sw, &QAbstractButton::toggled, this, [this]() { DBN_email_MandantChange(); });
        // run uses saveDefault_SW without a check, so the profile must list a switch with number
        // 62.
        if (f.feld == 62)
            saveDefault_SW = sw;
    } else if (f.art == MandantFeld::Mehrzeilig) {
        auto *memo = new QPlainTextEdit(parent);
        memo->setTabChangesFocus(true);
        // Tall enough for five lines plus a margin for frame and padding.
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 5 + 14);
        // An empty reminder text prints the default; the user sees which.
        if (f.feld >= 140 && f.feld <= 142)
            memo->setPlaceholderText(standardMahnText(f.feld - 139));
        connect(memo, &QPlainTextEdit::textChanged, this, [this]() { DBN_email_MandantChange(); });
        // A plain text edit receives mouse events in its viewport; the feldControl property lets
        // eventFilter go from the viewport back to the memo, whose tag holds the field.
        memo->viewport()->installEventFilter(this);
        memo->viewport()->setProperty("feldControl", QVariant::fromValue<QObject *>(memo));
        control = memo;
    } else {
        auto *edit = new QLineEdit(parent);
        control = edit;
        switch (f.art) {
        case MandantFeld::NurLesen:
            edit->setEnabled(false);
            break;
        case MandantFeld::Passwort:
            edit->setEchoMode(QLineEdit::Password);
            edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
            break;
        case MandantFeld::Zahl:
            // Numbers accepted here run from 0 to 65535, day fields from 0 to 3650.
            edit->setValidator(new QIntValidator(0, 65535, edit));
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
            break;
        case MandantFeld::Tage:
            edit->setValidator(new QIntValidator(0, 3650, edit));
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
            break;
        case MandantFeld::Betrag:
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
        case MandantFeld::Email:
            edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
            break;
        case MandantFeld::Telefon:
            edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            break;
        default:
            break;
        }
        if (f.feld == 7)
            edit->setPlaceholderText(QStringLiteral("Zürich, den "));
        else if (f.feld == 85)
            edit->setPlaceholderText(QStringLiteral("3306"));
        else if (f.feld == 12)
            edit->setPlaceholderText(QStringLiteral("30"));
        else if (f.feld == 26 || f.feld == 75)
            edit->setPlaceholderText(QStringLiteral("leer = verschlüsselt"));
        else if (f.feld >= 90 && f.feld <= 98)
            edit->setPlaceholderText(mahnPlatzhalter(f.feld));
        // Every edit, including one made while filling, reaches DBN_email_MandantChange, which
        // enables saving only outside a fill and refreshes the transport warning.
        connect(edit, &QLineEdit::textChanged, this, [this]() { DBN_email_MandantChange(); });
        edit->installEventFilter(this);
        edit->setProperty("feldControl", QVariant::fromValue<QObject *>(edit));
    }
    return control;
}

void Tmyself_Frame::buildBottom(QWidget *parent)
{
    auto *bar = fkNamed<QWidget>(parent, QStringLiteral("bottomBar"));
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    status_LB = fkNamed<QLabel>(bar, QStringLiteral("status_LB"));
    status_LB->setTextFormat(Qt::PlainText);
    update_BT = new QPushButton(fkIcon(5), QStringLiteral("Speichern"), bar);
    update_BT->setObjectName(QStringLiteral("update_BT"));
    update_BT->setAccessibleName(QStringLiteral("Speichern"));
    update_BT->setToolTip(QStringLiteral("Mandant Daten speichern"));
    update_BT->setIconSize(QSize(24, 24));
    manadant_hilfe_BT = new QPushButton(fkIcon(2), QString(), bar);
    manadant_hilfe_BT->setObjectName(QStringLiteral("manadant_hilfe_BT"));
    manadant_hilfe_BT->setAccessibleName(QStringLiteral("Hilfe"));
    manadant_hilfe_BT->setToolTip(QStringLiteral("Hilfe zu diesem Register"));
    manadant_hilfe_BT->setIconSize(QSize(24, 24));
    l->addWidget(status_LB, 1);
    l->addWidget(update_BT);
    l->addWidget(manadant_hilfe_BT);
    parent->layout()->addWidget(bar);
}

void Tmyself_Frame::guarded(const std::function<void()> &fn)
{
    ConfirmDialog::guard(this, fn);
}

QWidget *Tmyself_Frame::feldControl(int feld) const
{
    // Returns nullptr for a field number not in the profile; the callers that cast the result
    // assume the field exists.
    return m_controls.value(feld);
}

void Tmyself_Frame::frame_Init(Tlokal_settings *s)
{
    ls = s;
    // Only stores the settings; values are loaded in run.
    main_TC->setTabPosition(QTabWidget::North);
}

void Tmyself_Frame::run(Tlokal_settings *s)
{
    ls = s;
    {
        // Turning the default switch off is no request for the default address.
        const QSignalBlocker block(saveDefault_SW);
        // The signal is blocked so that resetting the switch does not overwrite field 61 with the
        // default host.
        saveDefault_SW->setChecked(false);
    }
    MandantProfil profil(*ls);
    profil.selectMandant();
    // Without a stored row the save stays off until an edit enables it.
    update_BT->setEnabled(profil.hasRow());
    emailCheck_PNL->hide();
    emailTestText_LB->hide();
    status_LB->clear();
    // Fills from the mandant row that selectMandant has just selected.
    fillControls();
    main_TC->setCurrentIndex(0);
    generateEditHTML();
    for (Tab &t : m_tabs) {
        // For each tab, the help panel is switched with true and the form/HTML pair with
        // ls->nonHtmlUser.
        switchHelpPanel(t.content, t.help, true);
        switchHelpPanel(t.form, t.edit, ls->nonHtmlUser);
    }
}

void Tmyself_Frame::fillControls()
{
    MandantProfil profil(*ls);
    // Kept on while filling, so that the controls' change signals do not enable the save button.
    m_filling = true;
    // Repaints are held until every field is set.
    mandantEingabe_PNL->setUpdatesEnabled(false);
    try {
        if (profil.hasRow()) {
            // Bound controls are filled first, then the memos are overwritten with the converted
            // breaks.
            fillBoundControls(mandantEingabe_PNL, ls->mandant_QY);
            // The stored breaks (CR LF) as the memo's own.
            for (const MandantFeld &f : MandantProfil::felder())
                if (f.art == MandantFeld::Mehrzeilig)
                    static_cast<QPlainTextEdit *>(feldControl(f.feld))
                        ->setPlainText(MandantProfil::mitZeilenumbruch(
                            ls->mandant_QY->asString(columnOfControl(f.control)), QStringLiteral("\n")));
        } else {
            for (const MandantFeld &f : MandantProfil::felder())
                if (!columnOfControl(f.control).isEmpty())
                    setBoundValueText(feldControl(f.feld), QString());
        }
        // Field 1 always shows the session's user, with or without a stored row; the cast assumes
        // it is a line edit.
        static_cast<QLineEdit *>(feldControl(1))->setText(ls->user);
    } catch (...) {
        m_filling = false;
        mandantEingabe_PNL->setUpdatesEnabled(true);
        // The flag and repaints are restored before the exception goes on, or the frame would stay
        // frozen and never enable saving again.
        throw;
    }
    m_filling = false;
    mandantEingabe_PNL->setUpdatesEnabled(true);
    transportWarnungZeigen();
    // Runs after the fill so that the verification panel follows the loaded state of switch 27.
    DBN_emailGetested_MandantSwitch();
}

void Tmyself_Frame::selfRefresh()
{
    // Selects the row again before filling, so the controls show what is stored now.
    MandantProfil(*ls).selectMandant();
    fillControls();
    generateEditHTML();
}

void Tmyself_Frame::generateEditHTML()
{
    // Users without HTML panels edit in the grid, so there is nothing to render.
    if (!ls || ls->nonHtmlUser)
        return;
    const QString stamp = MandantProfil(*ls).erstelltText();
    QList<int> felder[tabCount];
    for (const MandantFeld &f : MandantProfil::felder())
        felder[MandantProfil::tabOfFeld(f.feld)].append(f.feld);
    for (int i = 0; i < tabCount; ++i)
        m_tabs[i].edit->setPanelHtml(recordPanelHtml(this, QString::fromUtf8(tabDefs[i].section), felder[i], {1},
                                                     stamp, ls->crlfC));
}

void Tmyself_Frame::partEditCallBack(QObject *obj, int feldID, TCallTyp)
{
    // Answers for fields outside the profile are dropped.
    if (MandantProfil::tabOfFeld(feldID) < 0)
        return;
    applyFeldAnswer(this, obj, feldID);
    generateEditHTML();
    status_LB->setText(QStringLiteral("Wert geändert"));
}

void Tmyself_Frame::main_TCChange()
{
    if (!ls)
        return;
    const int i = main_TC->currentIndex();
    // The check admits index tabCount, the help tab, whose heading is the last entry of
    // tabHeaders.
    if (i < 0 || i > tabCount)
        return;
    if (ls->fakturoHeader)
        ls->fakturoHeader(QString::fromUtf8(tabHeaders[i]));
}

void Tmyself_Frame::manadant_hilfe_BTClick()
{
    const int i = main_TC->currentIndex();
    // The help tab has no own help panel, so the button does nothing there.
    if (i < 0 || i >= tabCount)
        return;
    layoutHelpPanel(m_tabs[i].content, false, m_tabs[i].help, ls && ls->helpSplitScreen);
}

bool Tmyself_Frame::returnPressed()
{
    bool helpShown = false;
    // Checks every tab, not only the current one, for a help panel that is showing.
    for (const Tab &t : m_tabs)
        helpShown = helpShown || !t.help->isHidden();
    // Returning false leaves Return to the caller when no help is showing.
    if (!helpShown)
        return false;
    // Otherwise every tab's help is laid out with true as second argument, and Return counts as
    // handled.
    for (Tab &t : m_tabs)
        layoutHelpPanel(t.content, true, t.help, false);
    return true;
}

void Tmyself_Frame::update_BTClick()
{
    QStringList columns;
    QStringList values;
    collectBoundValues(mandantEingabe_PNL, columns, values);
    // speichern returns the status text shown to the user.
    const QString status = MandantProfil(*ls).speichern(columns, values);
    status_LB->setText(status);
    // The save read the row back already: a second reading is one more round trip to a server.
    fillControls();
    generateEditHTML();
}

void Tmyself_Frame::DBN_email_MandantChange()
{
    // Edits made by fillControls do not enable saving.
    if (!m_filling)
        update_BT->setEnabled(true);
    transportWarnungZeigen();
}

void Tmyself_Frame::transportWarnungZeigen()
{
    const auto text = [this](int feld) {
        const auto *edit = qobject_cast<QLineEdit *>(feldControl(feld));
        return edit ? edit->text() : QString();
    };
    // The warning depends on fields 26 and 75 only, so it is recomputed on every edit; an empty
    // result hides the label.
    const QString warnung = MandantProfil::transportWarnung(text(26), text(75));
    transportWarnung_LB->setText(warnung);
    transportWarnung_LB->setVisible(!warnung.isEmpty());
}

void Tmyself_Frame::DBN_email_MandantClick(QObject *sender)
{
    // Only grid users without easyEnter open the field editor by clicking; the others edit in
    // place or through the HTML panel.
    if (!ls || !ls->nonHtmlUser || ls->easyEnter)
        return;
    // Controls carry 1000 + field as tag. Example: tag 1024 gives field 24.
    const int feld = fkTag(sender) - 1000;
    if (MandantProfil::tabOfFeld(feld) < 0)
        return;
    requestFeldEdit(*ls, this, feld, [this](QObject *o, int id, TCallTyp k) { partEditCallBack(o, id, k); },
                    titel1(), QString());
}

void Tmyself_Frame::edit_HTMLElementClick(int feld)
{
    // Field 1 (the user) has no edit link; nothing else may reach it either.
    if (!ls || feld == 1 || MandantProfil::tabOfFeld(feld) < 0)
        return;
    requestFeldEdit(*ls, this, feld, [this](QObject *o, int id, TCallTyp k) { partEditCallBack(o, id, k); },
                    titel1(), QString());
}

void Tmyself_Frame::DBN_emailGetested_MandantSwitch()
{
    // A new state of switch 27 drops the hint about a mail already sent.
    emailTestText_LB->hide();
    // The verification panel shows while switch 27, the verified address, is off.
    emailCheck_PNL->setVisible(!static_cast<FkSwitch *>(feldControl(27))->isChecked());
}

void Tmyself_Frame::emailCheck_BTClick()
{
    // A send already running makes a second click do nothing.
    if (m_emailCheckLaeuft)
        return;
    // The settings as typed, saved or not.
    const auto text = [this](int feld) { return static_cast<QLineEdit *>(feldControl(feld))->text(); };
    MailKonto konto;
    konto.host = text(24).trimmed();
    bool portOk = false;
    // A port that does not parse throws before any mail goes out, naming the value as typed.
    konto.port = text(25).trimmed().toInt(&portOk);
    if (!portOk)
        throw AppError(QStringLiteral("SMTP Port ist keine Zahl: '") + text(25) + QLatin1Char('\''));
    konto.benutzer = text(22);
    konto.passwort = text(23);
    konto.transport = text(26);
    const QString adresse = MailText::pruefeMailbox(text(21), QStringLiteral("Firmen EMail"));
    konto.pruefen();

    // The previous code is discarded before a new one is made, so an older mail's code no longer
    // confirms.
    emailCode.verwerfen();
    // The hint promises a mail: it may only show once the server took it.
    emailTestText_LB->hide();
    const QString code = MailVerifikation::neuerCode();
    m_emailCheckLaeuft = true;
    emailCheck_BT->setEnabled(false);
    status_LB->setText(QStringLiteral("EMail wird verschickt …"));
    // The first function gets copies of the account, the address and the code and touches no
    // member of the frame.
    imHintergrund(
        this, [konto, adresse, code]() { MailVerifikation::codeSenden(konto, adresse, code); },
        [this, code](const QString &fehler) {
            // Flag and button are reset on success and on failure alike; an empty error text means
            // the mail was taken.
            m_emailCheckLaeuft = false;
            emailCheck_BT->setEnabled(true);
            if (!fehler.isEmpty()) {
                status_LB->setText(fehler);
                ConfirmDialog::message(this, fehler);
                return;
            }
            // The code is stored only after a successful send, so nothing can be confirmed for a
            // mail that never left.
            emailCode.merken(code);
            emailTestText_LB->show();
            status_LB->setText(QStringLiteral("EMail verschickt"));
        });
}

void Tmyself_Frame::emailCheckCode_BTClick()
{
    // A wrong code throws and leaves switch 27 as it was.
    if (!emailCode.bestaetigen(emailCode_ED->text()))
        throw AppError(QStringLiteral("Verifikationscode ist falsch. Fordern Sie bei Bedarf den Code neu an"));
    // Setting the switch emits toggled, so DBN_emailGetested_MandantSwitch also runs and hides the
    // panel.
    static_cast<FkSwitch *>(feldControl(27))->setChecked(true);
    status_LB->setText(QStringLiteral("EMail Anmeldung war erfolgreich"));
    // The toggle of switch 27 does not pass DBN_email_MandantChange, so saving is enabled here;
    // the verified state is stored only when the user saves.
    update_BT->setEnabled(true);
    emailCheck_PNL->hide();
    emailTestText_LB->hide();
    generateEditHTML();
}

void Tmyself_Frame::saveDefault_SWSwitch()
{
    // Runs on each toggle, on and off alike, except the one run blocks; the text change also
    // enables saving.
    static_cast<QLineEdit *>(feldControl(61))->setText(MandantProfil::herstellerHttpHost());
    generateEditHTML();
    status_LB->setText(QStringLiteral("Hersteller Download Info"));
}

bool Tmyself_Frame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only objects carrying the feldControl property count; release events from anything else
        // pass unchanged.
        if (auto *control = watched->property("feldControl").value<QObject *>())
            guarded([this, control]() { DBN_email_MandantClick(control); });
    }
    // The event goes on to the control, so the click still places the cursor or gives focus.
    return QFrame::eventFilter(watched, event);
}
