/*
 * Reads a free-text postal address, one item per line, into the structured fields of a QR bill
 * address, and reports the first problem found. readAddress splits and simplifies the lines, then
 * drops a trailing country name and any leading salutation lines. It takes the first line as the
 * name and reads postal code and town from the last line through readPlace (from the last two for
 * a lone British postcode). It then checks the code against the country and walks upward for the
 * street, skipping c/o, department and post-box lines. The preview and require functions turn a
 * reading into a user text or an AppError; printLines goes the other way.
 */
#include "qrbill/qrAddress.h"

#include "core/appError.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace {

using Re = QRegularExpression;

QString folded(const QString &text)
{
    // Case-folds, turns ß into ss, drops dots and collapses blanks, so "Fürstentum
    // Liechtenstein." and "fürstentum liechtenstein" give the same key.
    QString t = text.toCaseFolded();
    t.replace(QStringLiteral("ß"), QStringLiteral("ss"));
    t.remove(QLatin1Char('.'));
    return t.simplified();
}

// Country names as customers write them on the last line, in the four languages the
// program's users and their customers use, and a few short forms.
const QHash<QString, QString> &countryNames()
{
    // Built once on first use; each alias is folded exactly like the looked-up line, so
    // "ÖSTERREICH" finds AT.
    static const QHash<QString, QString> names = [] {
        const std::vector<std::pair<const char *, std::vector<const char *>>> table = {
            {"CH", {"schweiz", "suisse", "svizzera", "svizra", "switzerland", "ch"}},
            {"LI", {"liechtenstein", "fürstentum liechtenstein", "principauté de liechtenstein", "li", "fl"}},
            {"DE", {"deutschland", "bundesrepublik deutschland", "allemagne", "germania", "germany", "de", "brd"}},
            {"AT", {"österreich", "oesterreich", "autriche", "austria", "at"}},
            {"FR", {"frankreich", "france", "francia", "fr"}},
            {"IT", {"italien", "italie", "italia", "italy", "it"}},
            {"NL", {"niederlande", "holland", "pays-bas", "paesi bassi", "netherlands", "the netherlands",
                    "nederland", "nl"}},
            {"BE", {"belgien", "belgique", "belgio", "belgium", "belgië", "be"}},
            {"LU", {"luxemburg", "luxembourg", "lussemburgo", "lu"}},
            {"ES", {"spanien", "espagne", "spagna", "spain", "españa", "espana", "es"}},
            {"PT", {"portugal", "portogallo", "pt"}},
            {"GB", {"grossbritannien", "vereinigtes königreich", "england", "schottland", "royaume-uni",
                    "grande-bretagne", "regno unito", "gran bretagna", "united kingdom", "great britain", "scotland",
                    "wales", "gb", "uk"}},
            {"US", {"usa", "vereinigte staaten", "vereinigte staaten von amerika", "états-unis", "etats-unis",
                    "stati uniti", "stati uniti d'america", "united states", "united states of america", "us"}},
        };
        QHash<QString, QString> h;
        for (const auto &[code, list] : table)
            for (const char *n : list)
                h.insert(folded(QString::fromUtf8(n)), QLatin1String(code));
        return h;
    }();
    return names;
}

// The letters in front of a postal code ("D-78462") as ISO country code; empty when unknown.
QString countryFromPrefix(const QString &prefix)
{
    // Maps one- and two-letter prefixes to ISO codes, with "FL" to LI and "UK" to GB; the lookup
    // is upper-cased, so "d-" works as well.
    static const QHash<QString, QString> map = {
        {QStringLiteral("CH"), QStringLiteral("CH")}, {QStringLiteral("FL"), QStringLiteral("LI")},
        {QStringLiteral("LI"), QStringLiteral("LI")}, {QStringLiteral("D"), QStringLiteral("DE")},
        {QStringLiteral("DE"), QStringLiteral("DE")}, {QStringLiteral("A"), QStringLiteral("AT")},
        {QStringLiteral("AT"), QStringLiteral("AT")}, {QStringLiteral("F"), QStringLiteral("FR")},
        {QStringLiteral("FR"), QStringLiteral("FR")}, {QStringLiteral("I"), QStringLiteral("IT")},
        {QStringLiteral("IT"), QStringLiteral("IT")}, {QStringLiteral("NL"), QStringLiteral("NL")},
        {QStringLiteral("B"), QStringLiteral("BE")},  {QStringLiteral("BE"), QStringLiteral("BE")},
        {QStringLiteral("L"), QStringLiteral("LU")},  {QStringLiteral("LU"), QStringLiteral("LU")},
        {QStringLiteral("E"), QStringLiteral("ES")},  {QStringLiteral("ES"), QStringLiteral("ES")},
        {QStringLiteral("P"), QStringLiteral("PT")},  {QStringLiteral("PT"), QStringLiteral("PT")},
        {QStringLiteral("GB"), QStringLiteral("GB")}, {QStringLiteral("UK"), QStringLiteral("GB")},
        {QStringLiteral("US"), QStringLiteral("US")}, {QStringLiteral("USA"), QStringLiteral("US")},
    };
    return map.value(prefix.toUpper());
}

// The form of the postal codes of the neighbouring countries: a code of another form
// contradicts the country named (a five-digit code with "Österreich" is a German one).
struct PostcodeShape
{
    const char *country;
    const char *land;
    const char *pattern;
    const char *form;
};

// Returns null for a country without a listed shape; in that case readAddress makes no shape
// check.
const PostcodeShape *postcodeShape(const QString &country)
{
    static const PostcodeShape shapes[] = {
        {"AT", "Österreich", "^\\d{4}$", "vier Ziffern"},
        {"DE", "Deutschland", "^\\d{5}$", "fünf Ziffern"},
        {"FR", "Frankreich", "^\\d{5}$", "fünf Ziffern"},
        {"IT", "Italien", "^\\d{5}$", "fünf Ziffern"},
        {"ES", "Spanien", "^\\d{5}$", "fünf Ziffern"},
        {"BE", "Belgien", "^\\d{4}$", "vier Ziffern"},
        {"LU", "Luxemburg", "^\\d{4}$", "vier Ziffern"},
        {"PT", "Portugal", "^\\d{4}-\\d{3}$", "die Form 1234-567"},
    };
    for (const PostcodeShape &s : shapes)
        if (country == QLatin1String(s.country))
            return &s;
    return nullptr;
}

bool isLiechtensteinCode(const QString &code)
{
    bool ok = false;
    const int n = code.toInt(&ok);
    // The code must be exactly four digits from 9485 to 9498: "9490" passes, while "09490" fails
    // on its length.
    return ok && code.size() == 4 && n >= 9485 && n <= 9498;
}

bool isSalutationOnly(const QString &line)
{
    // Matches only a line that is nothing but a salutation, optionally followed by a comma or
    // colon: "Herrn" or "Madame," match, "Herr Meier" does not.
    static const Re re(QStringLiteral("^(herrn?|frau|familie|fam\\.?|herr und frau|frau und herr|eheleute|firma|"
                                      "monsieur|madame|mademoiselle|messieurs|mesdames|monsieur et madame|"
                                      "signor|signore|signora|signorina|sig\\.?|sig\\.ra|spett\\.?(le)?|"
                                      "mr\\.?|mrs\\.?|ms\\.?|miss|an)\\s*[,:]?$"),
                       Re::CaseInsensitiveOption);
    return re.match(line).hasMatch();
}

bool isCareOfLine(const QString &line)
{
    // Matches only at the start of the line. Because "bei" is in the list, the street "Bei der
    // Kirche 5" matches too, which isStreetStartingWithBei sorts out.
    static const Re re(QStringLiteral("^(c/o|c\\.\\s?o\\.|p\\.\\s?a\\.|z\\.\\s?hd\\.?|z\\.\\s?h\\.|zhd\\.?|"
                                      "zu handen|attn\\.?|attention|à l'attention|all'attenzione|bei)\\b"),
                       Re::CaseInsensitiveOption);
    return re.match(line).hasMatch();
}

// "Postfach", "Postfach 123", "Case postale 12", "Casella postale 5", "PO Box 7".
const Re &postBoxRe()
{
    // Group 2 captures the box number, which becomes the building number when no street is found.
    static const Re re(QStringLiteral("^(postfach|case postale|casella postale|boîte postale|cp|bp|"
                                      "p\\.?\\s?o\\.?\\s?box)\\.?\\s*(\\d+)?$"),
                       Re::CaseInsensitiveOption);
    return re;
}

// Street with a trailing number such as "12", "12a", "12 a", "45 bis", "12 ter", "1-3",
// "12/14", Austrian staircase and door "1/2/5", "Via Roma, 5".
const Re &streetNumberLastRe()
{
    // Group 1 is the street up to the last blank before the number, group 2 the number with its
    // suffixes: "Hauptstrasse 12 a" gives "Hauptstrasse" and "12 a", "Via Roma, 5" gives "Via
    // Roma," and "5" (setStreet drops the comma).
    static const Re re(QStringLiteral("^(.*\\S)\\s+(\\d+(?:\\s?(?i:bis|ter|quater)|\\s?[A-Za-z])?"
                                      "(?:\\s?[-/]\\s?\\d+[A-Za-z]?)*)$"));
    return re;
}

// A street that starts like a c/o line: "Bei der Kirche 5" is a street, "bei Meier" is not.
bool isStreetStartingWithBei(const QString &line)
{
    static const Re re(QStringLiteral("^bei\\s"), Re::CaseInsensitiveOption);
    return re.match(line).hasMatch() && streetNumberLastRe().match(line).hasMatch();
}

// Department, building and floor lines: their numbers are no house numbers.
bool isDepartmentLine(const QString &line)
{
    // The keyword must be followed by a blank, digit, punctuation or the line's end: "Haus 3" and
    // "3. Stock" are department lines, "Hausmattweg 3" is not.
    static const Re re(QStringLiteral(
                           "^(?:abteilung|abt\\.|departement|département|department|dept\\.?|dipartimento|"
                           "gebäude|geb\\.|haus|trakt|büro|zimmer|raum|stockwerk|stock|etage|étage|geschoss|"
                           "obergeschoss|untergeschoss|erdgeschoss|og|eg|ug|stiege|stg\\.|tür|top|bâtiment|"
                           "edificio|piano|floor|suite|room|building|"
                           "\\d+\\s*(?:\\.|er|e|ème|th|st|nd|rd)?\\s*(?:stock|og|ug|etage|étage|obergeschoss|"
                           "untergeschoss|piano|floor))(?:\\s|\\d|$|[.,:])"),
                       Re::CaseInsensitiveOption);
    return re.match(line).hasMatch();
}

// A number in front, as in French, British and American addresses: "12, rue de la Paix",
// "10 Downing Street", "12 bis rue Victor Hugo".
const Re &streetNumberFirstRe()
{
    // "12, rue de la Paix" gives "12" and "rue de la Paix"; the street part must begin with a
    // non-digit.
    static const Re re(QStringLiteral("^(\\d+(?:[A-Za-z]|\\s(?:bis|ter))?(?:-\\d+)?),?\\s+(\\D.*)$"),
                       Re::CaseInsensitiveOption);
    return re;
}

struct Place
{
    QString postalCode;
    QString town;
    QString country; // from a prefix or the shape of the code; empty when unknown
    QString prefix;  // the letters written in front, when any
    int lines = 1;   // a British postcode may stand on a line below the town
};

// Matches shapes such as "SW1A 1AA", with or without the inner blank.
const QString kUkPostcode = QStringLiteral("[A-Z]{1,2}\\d[A-Z\\d]?\\s?\\d[A-Z]{2}");

// The place from the last line (and for a British postcode alone the line above); false
// when the last line names no postal code.
bool readPlace(const QStringList &lines, const QString &knownCountry, Place &p)
{
    const QString last = lines.last();
    QString rest = last;
    // "D-78462 Konstanz" gives prefix D, country DE and rest "78462 Konstanz". An unknown prefix
    // keeps the prefix but leaves the country empty; readAddress reports that case.
    static const Re prefixRe(QStringLiteral("^([A-Za-z]{1,3})\\s*-\\s*(\\d.*)$"));
    // "CH 8001 Zürich": a known country code in capitals, a blank instead of the hyphen.
    static const Re blankPrefixRe(QStringLiteral("^([A-Z]{1,3})\\s+(\\d[\\d-]*\\s+\\S.*)$"));
    if (const auto m = prefixRe.match(last); m.hasMatch()) {
        p.prefix = m.captured(1).toUpper();
        p.country = countryFromPrefix(p.prefix);
        rest = m.captured(2);
    } else if (const auto b = blankPrefixRe.match(last); b.hasMatch() && !countryFromPrefix(b.captured(1)).isEmpty()) {
        p.prefix = b.captured(1);
        p.country = countryFromPrefix(p.prefix);
        rest = b.captured(2);
    }
    // A country taken from the prefix wins over the one named on the last line.
    const QString country = p.country.isEmpty() ? knownCountry : p.country;
    // British and Dutch code letters are accepted in any case only when that country is known;
    // otherwise they must be capitals.
    const auto caseOpt = country == QLatin1String("GB") || country == QLatin1String("NL")
                             ? Re::CaseInsensitiveOption
                             : Re::NoPatternOption;

    if (country.isEmpty() || country == QLatin1String("NL")) {
        static const Re nlRe(QStringLiteral("^(\\d{4})\\s?([A-Za-z]{2})\\s+(\\S.*)$"));
        const auto m = nlRe.match(rest);
        // Without a known country, the town must also start with a capital. "1012 AB Amsterdam"
        // gives the code "1012 AB" and NL.
        if (m.hasMatch() && (caseOpt || m.captured(2) == m.captured(2).toUpper())
            && (country == QLatin1String("NL") || m.captured(3).at(0).isUpper())) {
            p.postalCode = m.captured(1) + QLatin1Char(' ') + m.captured(2).toUpper();
            p.town = m.captured(3);
            p.country = QStringLiteral("NL");
            return true;
        }
    }
    if (country.isEmpty() || country == QLatin1String("GB")) {
        // Built on each call because the case option depends on the country. The British patterns
        // match the whole last line, not the text after a prefix.
        const Re alone(QStringLiteral("^(") + kUkPostcode + QStringLiteral(")$"), caseOpt);
        const Re after(QStringLiteral("^(.*\\D),?\\s+(") + kUkPostcode + QStringLiteral(")$"), caseOpt);
        const Re before(QStringLiteral("^(") + kUkPostcode + QStringLiteral(")\\s+(\\D.*)$"), caseOpt);
        // A lone postcode needs at least three lines (name, town, code); the town is then the line
        // above, and the place spans two lines.
        if (const auto m = alone.match(last); m.hasMatch() && lines.size() >= 3) {
            p.postalCode = m.captured(1).toUpper();
            p.town = lines.at(lines.size() - 2);
            p.country = QStringLiteral("GB");
            p.lines = 2;
            return true;
        }
        // "London SW1A 1AA" gives town "London" and code "SW1A 1AA".
        if (const auto m = after.match(last); m.hasMatch()) {
            p.postalCode = m.captured(2).toUpper();
            p.town = m.captured(1).trimmed();
            p.country = QStringLiteral("GB");
            return true;
        }
        if (const auto m = before.match(last); m.hasMatch()) {
            p.postalCode = m.captured(1).toUpper();
            p.town = m.captured(2).trimmed();
            p.country = QStringLiteral("GB");
            return true;
        }
    }
    if (country.isEmpty() || country == QLatin1String("US")) {
        // "Springfield, IL 62704": group 1 keeps the comma, which is chopped, so the town becomes
        // "Springfield, IL" and the code "62704".
        static const Re usRe(QStringLiteral("^(.*\\S),?\\s+([A-Z]{2})\\s+(\\d{5}(?:-\\d{4})?)$"));
        if (const auto m = usRe.match(rest); m.hasMatch()) {
            QString town = m.captured(1);
            if (town.endsWith(QLatin1Char(',')))
                town.chop(1);
            p.postalCode = m.captured(3);
            p.town = town + QStringLiteral(", ") + m.captured(2);
            p.country = QStringLiteral("US");
            return true;
        }
    }
    // The common shape: a code starting with a digit ("8000", "78462", "1000-001"), the town.
    static const Re placeRe(QStringLiteral("^(\\d[\\dA-Za-z-]*)\\s+(\\S.*)$"));
    if (const auto m = placeRe.match(rest); m.hasMatch()) {
        p.postalCode = m.captured(1);
        p.town = m.captured(2);
        // The country stays as the prefix gave it, possibly empty, for readAddress to settle.
        return true;
    }
    return false;
}

void setStreet(QrAddress &a, const QString &line)
{
    // The number-last form is tried first; a line with no number in either form goes whole into
    // the street.
    if (const auto m = streetNumberLastRe().match(line); m.hasMatch()) {
        QString street = m.captured(1);
        if (street.endsWith(QLatin1Char(',')))
            street.chop(1);
        a.street = street.trimmed();
        a.buildingNumber = m.captured(2);
    } else if (const auto f = streetNumberFirstRe().match(line); f.hasMatch()) {
        a.street = f.captured(2).trimmed();
        a.buildingNumber = f.captured(1);
    } else {
        a.street = line;
    }
}

bool hasHouseNumber(const QString &line)
{
    return streetNumberLastRe().match(line).hasMatch() || streetNumberFirstRe().match(line).hasMatch();
}

QString countryWord(const QString &code)
{
    // Shows "?" in the preview when no country was found.
    return code.isEmpty() ? QStringLiteral("?") : code;
}

} // namespace

bool QrAddress::isEmpty() const
{
    return name.isEmpty() && street.isEmpty() && buildingNumber.isEmpty() && postalCode.isEmpty()
           && town.isEmpty();
}

QStringList QrAddress::printLines() const
{
    QStringList lines;
    if (!name.isEmpty())
        lines << name;
    const QString streetLine = (street + QLatin1Char(' ') + buildingNumber).trimmed();
    if (!streetLine.isEmpty())
        lines << streetLine;
    QString place = (postalCode + QLatin1Char(' ') + town).trimmed();
    // Swiss places print without a country; others get it as a prefix, as in "DE-78462 Konstanz".
    if (!place.isEmpty() && !country.isEmpty() && country != QLatin1String("CH"))
        place = country + QLatin1Char('-') + place;
    if (!place.isEmpty())
        lines << place;
    return lines;
}

QrAddressReading readAddress(const QString &storedText)
{
    // Splits on every line-break form, including the Unicode line and paragraph separators.
    static const Re lineBreak(QStringLiteral("\\r\\n|\\r|\\n|\\x{2028}|\\x{2029}"));
    QStringList lines;
    for (const QString &raw : storedText.split(lineBreak)) {
        const QString line = raw.simplified();
        if (!line.isEmpty())
            lines << line;
    }

    QrAddressReading r;
    QrAddress &a = r.address;
    if (lines.isEmpty())
        return r;
    // Keeps only the first problem; later checks still fill in their fields.
    auto fail = [&r](const QString &problem) {
        if (r.problem.isEmpty())
            r.problem = problem;
    };

    // A country named on the last line.
    QString namedCountry;
    // The country line is removed only when at least one more line remains, so a single line is
    // always kept as the name.
    if (lines.size() >= 2) {
        namedCountry = countryNames().value(folded(lines.last()));
        if (!namedCountry.isEmpty())
            lines.removeLast();
    }
    // A salutation alone on the first line is not the name, unless what follows is
    // already the street or the place.
    while (lines.size() > 2 && isSalutationOnly(lines.first()) && !hasHouseNumber(lines.at(1)))
        lines.removeFirst();
    if (lines.size() == 1 && isSalutationOnly(lines.first()))
        lines.clear();
    if (lines.isEmpty()) {
        fail(QStringLiteral("Es fehlt der Name."));
        return r;
    }

    a.name = lines.first().left(kQrNameMax);
    Place place;
    const bool hasPlace = lines.size() >= 2 && readPlace(lines, namedCountry, place);
    qsizetype placeAt = lines.size();
    if (lines.size() < 2) {
        fail(QStringLiteral("Es fehlen Postleitzahl und Ort."));
    } else if (!hasPlace) {
        // No postal code: the town alone, so that the user sees what was read.
        a.town = lines.last().left(kQrTownMax);
        placeAt = lines.size() - 1;
        fail(QStringLiteral("Es fehlen Postleitzahl und Ort: die letzte Zeile „%1“ nennt keine Postleitzahl "
                            "(erwartet z. B. „8000 Zürich“).")
                 .arg(lines.last()));
    } else {
        // A lone British postcode makes the place two lines, so the street search starts above the
        // town.
        placeAt = lines.size() - place.lines;
        a.postalCode = place.postalCode.left(kQrPostalCodeMax);
        a.town = place.town.left(kQrTownMax);
        // An unknown prefix is kept as the country text, so that the user sees what was read.
        if (!place.prefix.isEmpty() && place.country.isEmpty()) {
            a.country = place.prefix;
            fail(QStringLiteral("Das Länderkürzel „%1-“ ist unbekannt; bitte das Land als letzte Zeile ausschreiben.")
                     .arg(place.prefix));
        } else if (!namedCountry.isEmpty() && !place.country.isEmpty() && namedCountry != place.country) {
            a.country = namedCountry;
            fail(QStringLiteral("Das Länderkürzel vor der Postleitzahl (%1) und das Land auf der letzten Zeile (%2) "
                                "widersprechen sich.")
                     .arg(place.country, namedCountry));
        } else {
            a.country = !namedCountry.isEmpty() ? namedCountry : place.country;
        }
        const bool fourDigits = Re(QStringLiteral("^\\d{4}$")).match(a.postalCode).hasMatch();
        // Without a country, four digits decide between LI and CH by range: "9490 Vaduz" becomes
        // LI, "8000 Zürich" becomes CH, and "78462 Konstanz" is reported.
        if (a.country.isEmpty()) {
            if (fourDigits) {
                a.country = isLiechtensteinCode(a.postalCode) ? QStringLiteral("LI") : QStringLiteral("CH");
            } else {
                fail(QStringLiteral("Die Postleitzahl „%1“ ist keine schweizerische; bitte das Land angeben "
                                    "(z. B. „D-%1 %2“ oder das Land als letzte Zeile).")
                         .arg(a.postalCode, a.town));
            }
        } else if (a.country == QLatin1String("CH") && fourDigits && isLiechtensteinCode(a.postalCode)) {
            fail(QStringLiteral("%1 ist eine Postleitzahl in Liechtenstein, nicht in der Schweiz.").arg(a.postalCode));
        } else if (a.country == QLatin1String("CH") && !fourDigits) {
            fail(QStringLiteral("Die Postleitzahl „%1“ ist keine schweizerische (vier Ziffern).").arg(a.postalCode));
        } else if (a.country == QLatin1String("LI") && !isLiechtensteinCode(a.postalCode)) {
            fail(QStringLiteral("Die Postleitzahl „%1“ liegt nicht in Liechtenstein (9485 bis 9498).")
                     .arg(a.postalCode));
        } else if (const PostcodeShape *shape = postcodeShape(a.country);
                   shape && !Re(QLatin1String(shape->pattern)).match(a.postalCode).hasMatch()) {
            fail(QStringLiteral("Die Postleitzahl „%1“ passt nicht zum Land %2: dort hat sie %3.")
                     .arg(a.postalCode, QString::fromUtf8(shape->land), QString::fromUtf8(shape->form)));
        }
    }

    // Between name and place: the street, a post-office box, c/o and attention lines, and
    // other lines (department, building) that the structured address has no field for.
    QString streetLine;
    QString postBox;
    for (qsizetype i = placeAt - 1; i >= 1; --i) {
        const QString &line = lines.at(i);
        if ((isCareOfLine(line) && !isStreetStartingWithBei(line)) || isDepartmentLine(line))
            continue;
        if (postBoxRe().match(line).hasMatch()) {
            // Going upward, the first post box found, which is the lowest one, is kept.
            if (postBox.isEmpty())
                postBox = line;
            continue;
        }
        if (hasHouseNumber(line)) {
            streetLine = line;
            break;
        }
        // A street without a number counts only right above the place.
        if (streetLine.isEmpty() && i == placeAt - 1)
            streetLine = line;
    }
    // A post box is used only when no street was found: "Postfach 123" gives street "Postfach" and
    // number "123".
    if (streetLine.isEmpty() && !postBox.isEmpty()) {
        const auto m = postBoxRe().match(postBox);
        a.street = postBox.left(postBox.size() - m.captured(2).size()).trimmed();
        a.buildingNumber = m.captured(2);
    } else if (!streetLine.isEmpty()) {
        setStreet(a, streetLine);
    }
    // The limits are applied only after parsing, so cutting never changes what the patterns see.
    a.street = a.street.left(kQrStreetMax);
    a.buildingNumber = a.buildingNumber.left(kQrBuildingNumberMax);
    return r;
}

QrAddress parseAddress(const QString &storedText)
{
    return readAddress(storedText).address;
}

QString qrAddressPreview(const QString &storedText)
{
    // An empty address gives no preview; an unreadable one gives a warning followed by its first
    // problem.
    if (storedText.trimmed().isEmpty())
        return QString();
    const QrAddressReading r = readAddress(storedText);
    if (!r.isReadable())
        return QStringLiteral("Achtung: Die Adresse ist für die QR-Rechnung nicht eindeutig lesbar. ") + r.problem;
    const QrAddress &a = r.address;
    QStringList parts{a.name};
    const QString street = (a.street + QLatin1Char(' ') + a.buildingNumber).trimmed();
    if (!street.isEmpty())
        parts << street;
    // The place and the country (or "?") are always listed, even when empty.
    parts << (a.postalCode + QLatin1Char(' ') + a.town).trimmed() << countryWord(a.country);
    return QStringLiteral("Für die QR-Rechnung: ") + parts.join(QStringLiteral(" · "));
}

void requireReadableAddress(const QString &storedText, const QString &record)
{
    // An empty address is accepted without a check; otherwise an unreadable one throws, naming the
    // record and the problem.
    if (storedText.trimmed().isEmpty())
        return;
    const QrAddressReading r = readAddress(storedText);
    if (!r.isReadable())
        throw AppError(record + QStringLiteral(": Die Adresse kann für die QR-Rechnung nicht eindeutig gelesen werden. ")
                       + r.problem + QStringLiteral(" Bitte die Adresse ergänzen; es wurde nichts gespeichert."));
}
