/*
 * Reads numbers as users type them into one canonical text with a dot as decimal mark and no
 * grouping, refusing every form it cannot read one way only. zahlNormalisiert removes a leading
 * sign, has ohneTausenderMarken check and strip apostrophe or blank thousands marks, and then
 * decides from the positions and counts of "." and "," which mark is decimal and which groups.
 * After that it checks group sizes, drops surplus trailing zeros and applies the sign rule.
 * zahlAusEingabe and betragAusEingabe convert that text into a double or Money; every refusal is
 * an AppError built by fehler.
 */
#include "core/zahlEingabe.h"

#include "core/appError.h"

#include <QRegularExpression>

namespace {

AppError fehler(const QString &feld, const QString &text, const QString &grund)
{
    // Every message has the form Feld: „typed text“ reason, so the field name always leads.
    return AppError(feld + QStringLiteral(": „") + text + QStringLiteral("“ ") + grund);
}

bool istMarke(QChar c)
{
    // isSpace covers blanks and other whitespace; U+2019 is the typographic right single quotation
    // mark, accepted like the plain apostrophe.
    return c.isSpace() || c == QLatin1Char('\'') || c == QChar(0x2019);
}

// Removes apostrophes (and blanks) that group thousands: only between a leading group of
// one to three digits and further groups of exactly three, and never in the decimals.
// "1'0'0" would otherwise silently become 100.
QString ohneTausenderMarken(const QString &body, const QString &feld, const QString &shown, bool &apostrophe)
{
    QString t;
    int ziffern = 0;      // digits since the last mark
    int marken = 0;
    bool nachkomma = false;
    const auto falsch = [&]() {
        return fehler(feld, shown, QStringLiteral("ist keine Zahl: Apostrophe trennen nur Tausendergruppen zu drei "
                                                  "Ziffern (1'234.50)."));
    };
    // Trace of "1'234.50": the first group holds 1 digit, the mark is allowed, the next group
    // holds 3, the "." confirms the group of 3 and starts the decimals, giving "1234.50" with
    // apostrophe true. "1'0'0" fails at its second mark because that group holds 1 digit.
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (istMarke(c)) {
            // A mark is refused in the decimals, at the start or doubled, after a first group of
            // more than three digits, or after any later group other than three.
            if (nachkomma || ziffern == 0 || (marken == 0 ? ziffern > 3 : ziffern != 3))
                throw falsch();
            ++marken;
            ziffern = 0;
            continue;
        }
        if (c.isDigit()) {
            ++ziffern;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (marken > 0 && !nachkomma && ziffern != 3)
                throw falsch();
            // Decimals only begin when marks came before; without marks, "." and "," are left to
            // the separator logic of zahlNormalisiert.
            nachkomma = marken > 0;
            ziffern = 0;
        }
        // Characters other than marks are kept, so letters reach the pattern check in
        // zahlNormalisiert and are refused there.
        t.append(c);
    }
    // The last group before the end must also have three digits when marks are in use: "1'23" is
    // refused.
    if (marken > 0 && !nachkomma && ziffern != 3)
        throw falsch();
    apostrophe = marken > 0;
    return t;
}

} // namespace

QString zahlNormalisiert(const QString &text, const QString &feld, const ZahlRegeln &regeln)
{
    const QString shown = text.trimmed();
    // Empty or blank input reads as zero rather than as an error.
    if (shown.isEmpty())
        return QStringLiteral("0");
    QString body = shown;
    bool negativ = false;
    // Only one leading sign is taken, and blanks after it are allowed: "- 5" reads as -5.
    if (body.front() == QLatin1Char('-') || body.front() == QLatin1Char('+')) {
        negativ = body.front() == QLatin1Char('-');
        body = body.mid(1).trimmed();
    }
    bool apostrophe = false;
    const QString t = ohneTausenderMarken(body, feld, shown, apostrophe);
    static const QRegularExpression erlaubt(QStringLiteral("^[0-9.,]+$"));
    // Anything but digits, "." and "," left after the marks are removed, including a second sign,
    // is refused.
    if (t.isEmpty() || !erlaubt.match(t).hasMatch())
        throw fehler(feld, shown, QStringLiteral("ist keine Zahl."));
    // With apostrophes grouping the thousands, one "." or "," left is the decimal mark.
    if (apostrophe && t.count(QLatin1Char('.')) + t.count(QLatin1Char(',')) > 1)
        throw fehler(feld, shown, QStringLiteral("ist keine Zahl."));

    const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
    QChar dezimal;
    QChar gruppe;
    // With both marks present, the later one is the decimal mark: "1.000,50" takes "," and
    // "1,000.50" takes ".".
    if (dot >= 0 && comma >= 0) {
        dezimal = dot > comma ? QLatin1Char('.') : QLatin1Char(',');
        gruppe = dot > comma ? QLatin1Char(',') : QLatin1Char('.');
        // A decimal mark that also occurs earlier is refused: in "1,2.3.4" the "." is last but
        // occurs twice.
        if (t.count(dezimal) > 1)
            throw fehler(feld, shown, QStringLiteral("ist keine Zahl."));
    } else if (dot >= 0 || comma >= 0) {
        const QChar sep = dot >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        // A single kind of mark that repeats can only group thousands: "1,000,000" reads as one
        // million.
        if (t.count(sep) > 1) {
            gruppe = sep;
        } else {
            const qsizetype at = t.indexOf(sep);
            const QString vorne = t.left(at);
            const QString hinten = t.mid(at + 1);
            // "1,000": one thousand or one? "0,125" and "12.50" are clear.
            if (!apostrophe && hinten.size() == 3 && !vorne.isEmpty() && vorne.toLongLong() != 0 && vorne.size() <= 3)
                throw fehler(feld, shown,
                             regeln.maxNachkommastellen < 3
                                 ? QStringLiteral("ist nicht eindeutig: Tausender mit Apostroph schreiben (1'000); "
                                                  "Beträge haben höchstens zwei Nachkommastellen.")
                                 : QStringLiteral("ist nicht eindeutig: Tausender mit Apostroph schreiben (1'000), "
                                                  "Dezimalstellen ohne drei Nachkommastellen (1.0 oder 1.25)."));
            dezimal = sep;
        }
    }

    QString ganz = t;
    QString nachkomma;
    if (!dezimal.isNull()) {
        const qsizetype at = t.lastIndexOf(dezimal);
        ganz = t.left(at);
        nachkomma = t.mid(at + 1);
        if (nachkomma.contains(QLatin1Char('.')) || nachkomma.contains(QLatin1Char(',')))
            throw fehler(feld, shown, QStringLiteral("ist keine Zahl."));
    }
    // The first group needs one to three digits and every later group exactly three: "1,0,0" and
    // ",000" are refused.
    if (!gruppe.isNull() && ganz.contains(gruppe)) {
        const QStringList teile = ganz.split(gruppe);
        bool ok = !teile.first().isEmpty() && teile.first().size() <= 3;
        for (qsizetype i = 1; ok && i < teile.size(); ++i)
            ok = teile.at(i).size() == 3;
        if (!ok)
            throw fehler(feld, shown, QStringLiteral("ist keine Zahl (Tausendergruppen haben drei Ziffern)."));
        ganz = teile.join(QString());
    }
    // A lone mark such as "." leaves nothing on either side; ".5" passes and becomes "0.5" below.
    if (ganz.isEmpty() && nachkomma.isEmpty())
        throw fehler(feld, shown, QStringLiteral("ist keine Zahl."));
    // Trailing zeros beyond the limit are dropped, never rounded: "2,5000" with a limit of two
    // becomes "2.50".
    while (nachkomma.size() > regeln.maxNachkommastellen && nachkomma.endsWith(QLatin1Char('0')))
        nachkomma.chop(1);
    if (nachkomma.size() > regeln.maxNachkommastellen)
        throw fehler(feld, shown,
                     regeln.maxNachkommastellen == 2
                         ? QStringLiteral("hat mehr als zwei Nachkommastellen; Beträge werden auf den Rappen genau "
                                          "eingegeben.")
                         : QStringLiteral("hat mehr als %1 Nachkommastellen.").arg(regeln.maxNachkommastellen));
    // All digits zero means the value is zero, so "-0.00" loses its minus and passes even where
    // negatives are refused.
    const bool null = QString(ganz + nachkomma).count(QLatin1Char('0')) == (ganz + nachkomma).size();
    if (negativ && !null && !regeln.negativErlaubt)
        throw fehler(feld, shown, QStringLiteral("darf nicht negativ sein."));
    // An empty integer part is written as "0"; leading zeros the user typed are kept.
    QString plain = (negativ && !null ? QStringLiteral("-") : QString()) + (ganz.isEmpty() ? QStringLiteral("0") : ganz);
    if (!nachkomma.isEmpty())
        plain += QLatin1Char('.') + nachkomma;
    return plain;
}

double zahlAusEingabe(const QString &text, const QString &feld, const ZahlRegeln &regeln)
{
    bool ok = false;
    const double v = zahlNormalisiert(text, feld, regeln).toDouble(&ok);
    if (!ok || !qIsFinite(v))
        throw fehler(feld, text.trimmed(), QStringLiteral("ist keine Zahl."));
    return v;
}

Money betragAusEingabe(const QString &text, const QString &feld, bool negativErlaubt)
{
    ZahlRegeln regeln;
    // A limit of two decimals also selects the Rappen wording of the decimals error in
    // zahlNormalisiert.
    regeln.maxNachkommastellen = 2;
    regeln.negativErlaubt = negativErlaubt;
    bool ok = false;
    const Money m = Money::fromText(zahlNormalisiert(text, feld, regeln), &ok);
    if (!ok)
        throw fehler(feld, text.trimmed(), QStringLiteral("ist kein Betrag."));
    return m;
}
