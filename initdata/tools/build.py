#!/usr/bin/env python3
"""Writes the bundled initial data set (the META files and the index "inhalt")
from the readable tables next to this script.

    python3 initdata/tools/build.py

Sources (semicolon-separated, UTF-8, one header line):
  einheiten.csv   the units, one column per language (empty: not in that
                  language); hourly rates take "h", the one unit for which
                  the order items take a start and an end time
  toolTypen.csv   the trades, one column per language; the German name names
                  the trade's table in tools/
  tools/<Gewerk>.csv
                  the trade's tools: unit (German name from einheiten.csv), gross
                  price in CHF incl. VAT, VAT rate in percent, staff hour (1/0),
                  then name and note per language
  kunden.csv      sample customers, one line per customer and language
  mandant.csv     the sample company, one line per column, one value per language

Addresses are written with " | " between the lines in the tables and stored with
CR LF, as the program stores them. The script refuses what the program would
refuse later (unknown unit, a price with more than two decimals, a VAT rate that
is not Swiss, a text longer than its column), so a bad edit stops here.
Only the Python standard library is used.
"""

import csv
import sys
from decimal import Decimal
from pathlib import Path

HERE = Path(__file__).resolve().parent
OUT = HERE.parent
LANGUAGES = ["Deutsch", "Français", "Italiano"]
RATES = {"0", "2.6", "3.8", "8.1"}

# Column widths of the tables, as the program creates them.
WIDTH = {
    "sprache": 32, "toolTyp": 32, "einheit": 16,
    "tools.name": 64, "tools.info": 128,
    "kunden.name": 64, "kunden.adresse": 128, "kunden.telefon": 16, "kunden.email": 128,
    "kunden.anredeText": 128, "kunden.endText": 128, "kunden.grussText": 128, "kunden.info": 128,
    "mandant.name": 64, "mandant.firma": 64, "mandant.firmainitfile": 32, "mandant.adresse": 128,
    "mandant.anschriftOrt": 64, "mandant.telefon": 16, "mandant.email": 64, "mandant.IBAN": 32,
    "mandant.kontoInhaber": 64, "mandant.bank": 64, "mandant.mwstNummer": 32,
}

# Staff and owner are replaced by the installing user and group when the file is loaded.
USER = ":USER"
GRUPPE = ":GRUPPE"


class Text(str):
    """A value written between quotes."""


def fail(message):
    sys.exit("build.py: " + message)


def read_table(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter=";"))


def fits(key, value, where):
    width = WIDTH.get(key)
    if width and len(value) > width:
        fail(f"{where}: '{value}' hat {len(value)} Zeichen, {key} erlaubt {width}")
    return Text(value)


def quote(value):
    if value is None:
        return "NULL"
    if isinstance(value, Text):
        escaped = (value.replace("\\", "\\\\").replace("'", "\\'")
                   .replace("\n", "\\n").replace("\r", "\\r"))
        return "'" + escaped + "'"
    return str(value)


def write_meta(path, table, columns, rows):
    lines = ["\ufeffMETA " + table + " NEW 0," + ",".join(columns)]
    for row in rows:
        lines.append(",".join(quote(v) for v in row))
    lines.append(f"END {len(rows)}")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("utf-8"))


def money(text, where):
    amount = Decimal(text)
    if amount <= 0 or amount != amount.quantize(Decimal("0.01")):
        fail(f"{where}: Preis {text} muss positiv sein und höchstens zwei Dezimalen haben")
    return amount.quantize(Decimal("0.01"))


def net_of_gross(gross, rate):
    # gross / (1 + rate), rounded half up to the Rappen once, in whole numbers.
    rappen = int(gross * 100)
    divisor = 10000 + int(Decimal(rate) * 100)
    net = (2 * rappen * 10000 + divisor) // (2 * divisor)
    return (Decimal(net) / 100).quantize(Decimal("0.01"))


def address(text):
    return "\r\n".join(part.strip() for part in text.split("|"))


def main():
    units = read_table(HERE / "einheiten.csv")
    trades = read_table(HERE / "toolTypen.csv")
    customers = read_table(HERE / "kunden.csv")
    company = read_table(HERE / "mandant.csv")

    write_meta(OUT / "sprachen.txt", "sprachen", ["sprache"],
               [[fits("sprache", lang, "sprachen")] for lang in LANGUAGES])

    for lang in LANGUAGES:
        # An empty cell: the unit does not exist in that language.
        unit_of = {u["Deutsch"]: u[lang] for u in units if u[lang]}
        write_meta(OUT / lang / "einheiten.txt", "einheiten", ["einheit"],
                   [[fits("einheit", u, "einheiten.csv")] for u in unit_of.values()])
        names = []
        for trade in trades:
            name = trade[lang]
            if name != name.strip() or any(c in name for c in "/\\ "):
                fail(f"toolTypen.csv: '{name}' wird Teil eines Dateinamens (kein Blank, / oder \\)")
            names.append([fits("toolTyp", name, "toolTypen.csv")])
            source = HERE / "tools" / (trade["Deutsch"] + ".csv")
            rows = []
            for n, tool in enumerate(read_table(source), start=2):
                where = f"{source.name} Zeile {n}"
                if tool["Einheit"] not in unit_of:
                    fail(f"{where}: Einheit '{tool['Einheit']}' fehlt in einheiten.csv ({lang})")
                if tool["MWST"] not in RATES:
                    fail(f"{where}: MWST-Satz {tool['MWST']} gilt in der Schweiz nicht")
                gross = money(tool["Preis"], where)
                rows.append([fits("tools.name", tool[lang], where), Text(unit_of[tool["Einheit"]]), gross,
                             tool["MWST"], net_of_gross(gross, tool["MWST"]), int(tool["Mitarbeiter"]),
                             Text(USER), Text(GRUPPE), fits("tools.info", tool["Info " + lang], where)])
            if not 10 <= len(rows) <= 30:
                fail(f"{source.name}: {len(rows)} Tools, erwartet 10 bis 30")
            write_meta(OUT / lang / (name + "_tools.txt"), "tools",
                       ["name", "einheit", "preisProEinheit", "mwstSatz", "preisProEinheitNetto",
                        "istMitarbeiter", "user", "gruppe", "info"], rows)
        write_meta(OUT / lang / "toolTypen.txt", "toolsTypen", ["toolTyp"], names)

        mine = [c for c in customers if c["Sprache"] == lang]
        if mine:
            rows = []
            for c in mine:
                where = "kunden.csv " + c["Name"]
                number = c["Nächste Nummer"].strip()
                rows.append([fits("kunden.name", c["Name"], where),
                             fits("kunden.adresse", address(c["Adresse"]), where),
                             fits("kunden.telefon", c["Telefon"], where), fits("kunden.email", c["E-Mail"], where),
                             fits("kunden.anredeText", c["Anrede"], where),
                             fits("kunden.endText", c["Endtext"], where),
                             fits("kunden.grussText", c["Gruss"], where), int(c["Nummerieren"]),
                             int(number) if number else None, fits("kunden.info", c["Info"], where),
                             Text(USER), Text(GRUPPE)])
            write_meta(OUT / lang / "kunden.txt", "kunden",
                       ["name", "adresse", "telefon", "email", "anredeText", "endText", "grussText",
                        "rechnungNummerieren", "rechnungsNextNummer", "info", "adminOwner", "adminGruppe"], rows)

        if company and company[0].get(lang):
            columns = ["user"]
            row = [Text(USER)]
            for field in company:
                column, value = field["Spalte"], field[lang]
                columns.append(column)
                if value.isdigit() and column not in ("telefon",):
                    row.append(int(value))
                else:
                    value = address(value) if column == "adresse" else value
                    row.append(fits("mandant." + column, value, "mandant.csv " + column))
            write_meta(OUT / lang / "mandant.txt", "mandant", columns, [row])

    write_index(customers, company)


# The index's display texts per language: company and customers, customers only,
# company only. Loading the company replaces the profile, so the text says so.
INDEX_TEXTS = {
    "Deutsch": ["Beispiel Firma mit Kunden (ersetzt Firmenprofil und Kunden)",
                "Beispielkunden (ersetzt die Kunden)",
                "Beispiel Firma (ersetzt das Firmenprofil)"],
    "Français": ["Entreprise exemple avec clients (remplace profil et clients)",
                 "Clients exemples (remplace les clients)",
                 "Entreprise exemple (remplace le profil de l'entreprise)"],
    "Italiano": ["Ditta di esempio con clienti (sostituisce profilo e clienti)",
                 "Clienti di esempio (sostituisce i clienti)",
                 "Ditta di esempio (sostituisce il profilo della ditta)"],
}


def write_index(customers, company):
    lines = []
    for lang in LANGUAGES:
        has_customers = any(c["Sprache"] == lang for c in customers)
        has_company = bool(company and company[0].get(lang))
        both, only_customers, only_company = INDEX_TEXTS[lang]
        if has_customers and has_company:
            lines.append(f"{lang}/kunden.txt,{lang}/mandant.txt {both}")
        if has_customers:
            lines.append(f"{lang}/kunden.txt {only_customers}")
        if has_company:
            lines.append(f"{lang}/mandant.txt {only_company}")
    (OUT / "inhalt").write_bytes(("\r\n".join(lines) + "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
