/*
 * Reads the three reminder levels from the session user's company row and supplies default names
 * and texts in a customer's language. standard gives the fallback values, aus lays the columns
 * named by spalten over them, and lesen runs that query for the session user. Names and texts left
 * empty are filled later by mahnStufenName and mahnStufenText.
 */
#include "mahnung/mahnStufen.h"

#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "doctexts/docTexts.h"

namespace {

// Looks up the German source text in the "Mahnung" context of the language's texts;
// QT_TRANSLATE_NOOP marks it for translation.
#define MT(t, source) (t).text("Mahnung", QT_TRANSLATE_NOOP("Mahnung", source))

} // namespace

MahnStufen MahnStufen::standard()
{
    MahnStufen s;
    // Level 1 carries no fee; fees are in rappen, so 2000 is CHF 20.00.
    s.stufe[0].tage = 10;
    s.stufe[1].tage = 20;
    s.stufe[1].gebuehr = Money(2000);
    s.stufe[2].tage = 20;
    s.stufe[2].gebuehr = Money(3000);
    return s;
}

QString MahnStufen::spalten()
{
    return QStringLiteral("mahnung1Name, mahnung1Tage, mahnung1Gebuehr, mahnung1Text, mahnung2Name, mahnung2Tage, "
                          "mahnung2Gebuehr, mahnung2Text, mahnung3Name, mahnung3Tage, mahnung3Gebuehr, mahnung3Text");
}

MahnStufen MahnStufen::aus(const DbQuery &q)
{
    MahnStufen s = standard();
    // Without a row every level keeps its default.
    if (q.eof())
        return s;
    for (int n = 1; n <= kAnzahl; ++n) {
        const QString p = QStringLiteral("mahnung%1").arg(n);
        MahnStufe &st = s.stufe[n - 1];
        st.name = q.asString(p + QStringLiteral("Name")).trimmed();
        // A null column keeps the default; a negative value is clamped, e.g. -5 days gives 0.
        if (!q.isNull(p + QStringLiteral("Tage")))
            st.tage = int(qMax<qint64>(0, q.asInteger(p + QStringLiteral("Tage"))));
        if (!q.isNull(p + QStringLiteral("Gebuehr")))
            st.gebuehr = Money(qMax<qint64>(0, Money::fromVariant(q.value(p + QStringLiteral("Gebuehr"))).rappen()));
        // The text is kept untrimmed so its line breaks survive.
        st.text = q.asString(p + QStringLiteral("Text"));
    }
    return s;
}

MahnStufen MahnStufen::lesen(Tlokal_settings &ls)
{
    DbQuery q(QStringLiteral("mahnStufen"), ls.any_QY->connection());
    // The table name comes from the session; the user is bound as a parameter.
    q.setSql(QStringLiteral("SELECT ") + spalten() + QStringLiteral(" FROM ") + ls.mandantTabName
             + QStringLiteral(" WHERE user = :user"));
    q.setString(QStringLiteral("user"), ls.user);
    q.open();
    const MahnStufen s = aus(q);
    q.close();
    return s;
}

QString standardMahnName(int n, const QString &sprache)
{
    const DocTexts t(sprache);
    switch (n) {
    case 1:
        return MT(t, "Zahlungserinnerung");
    case 2:
        return MT(t, "1. Mahnung");
    // Every level number other than 1 and 2 gets the last level's name.
    default:
        return MT(t, "2. Mahnung");
    }
}

QString standardMahnText(int n, const QString &sprache)
{
    const DocTexts t(sprache);
    switch (n) {
    case 1:
        return MT(t, "Sicher ist es Ihrer Aufmerksamkeit entgangen, dass unsere Rechnung :RECHNUNG: vom :DATUM: noch "
                     "nicht beglichen ist. Wir bitten Sie, den offenen Betrag von CHF :TOTAL: bis :FAELLIG: zu "
                     "überweisen. Sollte sich Ihre Zahlung mit diesem Schreiben gekreuzt haben, betrachten Sie es "
                     "bitte als gegenstandslos.");
    case 2:
        return MT(t, "Trotz unserer Zahlungserinnerung ist unsere Rechnung :RECHNUNG: vom :DATUM: noch nicht "
                     "beglichen. Wir bitten Sie, den Betrag von CHF :TOTAL: (inklusive Mahngebühr CHF :GEBUEHR:) bis "
                     ":FAELLIG: zu überweisen.");
    default:
        return MT(t, "Leider ist unsere Rechnung :RECHNUNG: vom :DATUM: trotz Mahnung noch immer offen. Wir fordern "
                     "Sie auf, den Betrag von CHF :TOTAL: (inklusive Mahngebühr CHF :GEBUEHR:) bis :FAELLIG: zu "
                     "überweisen. Andernfalls sehen wir uns gezwungen, weitere Schritte einzuleiten.");
    }
}

QString mahnStufenName(const MahnStufe &s, int n, const QString &sprache)
{
    // A name of blanks only counts as empty; an entered name comes back trimmed.
    return s.name.trimmed().isEmpty() ? standardMahnName(n, sprache) : s.name.trimmed();
}

QString mahnStufenText(const MahnStufe &s, int n, const QString &sprache)
{
    // An entered text comes back untrimmed, keeping its line breaks.
    return s.text.trimmed().isEmpty() ? standardMahnText(n, sprache) : s.text;
}
