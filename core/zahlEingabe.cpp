#include "core/zahlEingabe.h"

#include "core/appError.h"

#include <QRegularExpression>

namespace {

AppError fehler(const QString &feld, const QString &text, const QString &grund)
{
    return AppError(feld + QStringLiteral(": „") + text + QStringLiteral("“ ") + grund);
}

} // namespace

QString zahlNormalisiert(const QString &text, const QString &feld, const ZahlRegeln &regeln)
{
    const QString shown = text.trimmed();
    QString t;
    for (const QChar c : shown) {
        if (!c.isSpace() && c != QLatin1Char('\'') && c != QChar(0x2019))
            t.append(c);
    }
    if (t.isEmpty())
        return QStringLiteral("0");
    bool negativ = false;
    if (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) {
        negativ = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    static const QRegularExpression erlaubt(QStringLiteral("^[0-9.,]+$"));
    if (t.isEmpty() || !erlaubt.match(t).hasMatch())
        throw fehler(feld, shown, QStringLiteral("ist keine Zahl."));

    const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
    QChar dezimal;
    QChar gruppe;
    if (dot >= 0 && comma >= 0) {
        dezimal = dot > comma ? QLatin1Char('.') : QLatin1Char(',');
        gruppe = dot > comma ? QLatin1Char(',') : QLatin1Char('.');
        if (t.count(dezimal) > 1)
            throw fehler(feld, shown, QStringLiteral("ist keine Zahl."));
    } else if (dot >= 0 || comma >= 0) {
        const QChar sep = dot >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        if (t.count(sep) > 1) {
            gruppe = sep;
        } else {
            const qsizetype at = t.indexOf(sep);
            const QString vorne = t.left(at);
            const QString hinten = t.mid(at + 1);
            // "1,000": one thousand or one? "0,125" and "12.50" are clear.
            if (hinten.size() == 3 && !vorne.isEmpty() && vorne.toLongLong() != 0 && vorne.size() <= 3)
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
    if (!gruppe.isNull() && ganz.contains(gruppe)) {
        const QStringList teile = ganz.split(gruppe);
        bool ok = !teile.first().isEmpty() && teile.first().size() <= 3;
        for (qsizetype i = 1; ok && i < teile.size(); ++i)
            ok = teile.at(i).size() == 3;
        if (!ok)
            throw fehler(feld, shown, QStringLiteral("ist keine Zahl (Tausendergruppen haben drei Ziffern)."));
        ganz = teile.join(QString());
    }
    if (ganz.isEmpty() && nachkomma.isEmpty())
        throw fehler(feld, shown, QStringLiteral("ist keine Zahl."));
    while (nachkomma.size() > regeln.maxNachkommastellen && nachkomma.endsWith(QLatin1Char('0')))
        nachkomma.chop(1);
    if (nachkomma.size() > regeln.maxNachkommastellen)
        throw fehler(feld, shown,
                     regeln.maxNachkommastellen == 2
                         ? QStringLiteral("hat mehr als zwei Nachkommastellen; Beträge werden auf den Rappen genau "
                                          "eingegeben.")
                         : QStringLiteral("hat mehr als %1 Nachkommastellen.").arg(regeln.maxNachkommastellen));
    const bool null = QString(ganz + nachkomma).count(QLatin1Char('0')) == (ganz + nachkomma).size();
    if (negativ && !null && !regeln.negativErlaubt)
        throw fehler(feld, shown, QStringLiteral("darf nicht negativ sein."));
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
    regeln.maxNachkommastellen = 2;
    regeln.negativErlaubt = negativErlaubt;
    bool ok = false;
    const Money m = Money::fromText(zahlNormalisiert(text, feld, regeln), &ok);
    if (!ok)
        throw fehler(feld, text.trimmed(), QStringLiteral("ist kein Betrag."));
    return m;
}
