"""A French-speaking customer's invoice through the real window, as a user would go:
the orders screen, "Rechnung erstellen", "EMail senden" to the fixture's SMTP server.
Then checks what the customer gets (the stored PDF and the mail, both in French) and,
with an output directory, writes small pictures of the invoice and of a German file
dialog. Runs inside Xvfb with a D-Bus session and the AT-SPI bus (rechnungWalk.sh)."""
import email
import email.policy
import glob
import os
import sqlite3
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspiProbe as p  # noqa: E402

DB = "riDerirarore.sqlite3"
TITLE = "zoVurirora"


def servers():
    env = {}
    with open(os.environ["FK_SERVERS_ENV"], encoding="utf-8") as f:
        for line in f:
            if "=" in line:
                key, value = line.rstrip("\n").split("=", 1)
                env[key] = value
    return env


def start_program(srv):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", FAKTURO_SMTP_CA_FILE=srv["SMTP_CERT"])
    log = open("program.log", "ab")
    proc = subprocess.Popen([os.environ["FK_PROGRAM"]], env=env, stdout=log, stderr=log)
    app = p.application(TITLE, 30)
    if app is None:
        proc.kill()
        raise AssertionError("the program does not appear on the accessibility bus")
    return proc, app


def stop_program(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def seed(srv):
    """The company (Zürich), a customer in Lausanne writing French, one finished order."""
    db = sqlite3.connect(DB)
    user, gruppe = db.execute("SELECT user, gruppe FROM benutzer2Gruppen").fetchone()
    db.execute(
        "UPDATE mandant SET name = 'Hans Muster', firma = 'Muster Sanitär AG', "
        "adresse = 'Muster Sanitär AG\r\nBahnhofstrasse 12\r\n8001 Zürich', telefon = '044 123 45 67', "
        "anschriftOrt = 'Zürich, ', email = 'buero@muster-sanitaer.ch', smtpHost = ?, smtpPort = ?, "
        "smtpTransport = '', postfachBenutzername = ?, postfachPasswort = ?, emailGetested = 1, "
        "IBAN = 'CH9300762011623852957', kontoInhaber = 'Muster Sanitär AG', bank = 'Zürcher Bank' "
        "WHERE user = ?",
        (srv["SMTP_HOST"], int(srv["SMTP_AUTH_PORT"]), srv["SMTP_USER"], srv["SMTP_PASSWORD"], user))
    db.execute(
        "INSERT INTO kunden(name, adresse, email, anredeText, endText, grussText, adminOwner, adminGruppe, "
        "sprache) VALUES('Dubois Sàrl', 'Dubois Sàrl\r\nRue du Lac 1\r\n1003 Lausanne', 'compta@dubois.ch', "
        "'Madame, Monsieur,', 'Nous vous remercions de votre confiance.', 'Meilleures salutations', ?, ?, 'fr')",
        (user, gruppe))
    kunde = db.execute("SELECT kundenID FROM kunden WHERE name = 'Dubois Sàrl'").fetchone()[0]
    db.execute(
        "INSERT INTO auftraege(auftragName, kundenID, kundenName, kundenAdresse, kundenEmail, kundenAnredeText, "
        "kundenEndText, kundenGrussText, total, totalNetto, adminOwner, adminGruppe, auftragErledigt, "
        "auftragErledigtVon, auftragErledigtAm) SELECT 'Toiture Lausanne', kundenID, name, adresse, email, "
        "anredeText, endText, grussText, 680.00, 680.00, ?, ?, 1, ?, '2026-12-10' FROM kunden "
        "WHERE kundenID = ?", (user, gruppe, user, kunde))
    auftrag = db.execute("SELECT auftragID FROM auftraege WHERE auftragName = 'Toiture Lausanne'").fetchone()[0]
    for name, einheit, preis, menge, total, mitarbeiter, start, end in (
            ("Dachdecker", "Std", 95.00, 4, 380.00, 1, "08:00:00", "12:00:00"),
            ("Tuiles", "Stk", 2.50, 120, 300.00, 0, "00:00:00", "00:00:00")):
        db.execute(
            "INSERT INTO auftragItems(auftragID, ausgefuertAm, name, einheit, preisProEinheit, "
            "PreisProEinheitNetto, istMitarbeiter, menge, timeStart, timeEnd, total, totalNetto) "
            "VALUES(?, '2026-12-10', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (auftrag, name, einheit, preis, preis, mitarbeiter, menge, start, end, total, total))
    db.commit()
    db.close()


def walk(app):
    p.press(p.wait_for(app, "list item", "Aufträge/Offerten Verwalten"))
    p.press(p.wait_for(app, "push button", "Alle Aufträge/Offerten"))
    p.press(p.wait_for(app, "list item", test=lambda a: "Toiture Lausanne" in a.name))
    p.press(p.wait_for(app, "push button", "Rechnung erstellen", test=p.sensitive, seconds=30))
    p.press(p.wait_for(app, "page tab", "EMail"))
    p.press(p.wait_for(app, "push button", "EMail senden", test=p.sensitive, seconds=30))
    # The question names the address; its "Ja" sends.
    p.press(p.wait_for(app, "push button", test=lambda a: a.name.replace("&", "") == "Ja"))
    # Sent: the message says so and the e-mail tab keeps it.
    alert = p.wait_for(app, "alert", seconds=60)
    p.wait_for(alert, "label", "Rechnung per EMail verschickt")
    p.press(p.wait_for(alert, "push button", "OK"))
    p.wait_for(app, "label", "Rechnung per EMail verschickt")


def xwd_png(xwd, x, y, w, h):
    """The rectangle of a 32-bit ZPixmap screen dump (xwd) as PNG bytes."""
    (header_size, _, _, _, width, height, _, byte_order, _, _, _, bpp, line,
     _, _, _, _, _, _, ncolors) = struct.unpack(">20I", xwd[:80])
    n = line // width
    assert n in (3, 4), "screen dump with %d bits per pixel" % bpp
    data = xwd[header_size + 12 * ncolors:]
    rows = []
    for row in range(max(0, y), min(height, y + h)):
        start = row * line
        pixels = data[start + n * max(0, x):start + n * min(width, x + w)]
        rgb = bytearray()
        for i in range(0, len(pixels), n):
            px = pixels[i:i + n] if byte_order == 0 else pixels[i:i + n][::-1]
            rgb += bytes((px[2], px[1], px[0]))
        rows.append(b"\0" + bytes(rgb))
    out_w = (len(rows[0]) - 1) // 3

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", out_w, len(rows), 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def file_dialog(app, out):
    """The bank file dialog of the payments screen, German throughout, as a picture."""
    for _ in range(5):
        menu = [a for a in p.objects(app) if a.getRoleName() == "list item" and a.name == "Zahlungen einlesen"
                and p.showing(a)]
        if menu:
            break
        p.press(p.wait_for(app, "push button", "Zurück"))
        time.sleep(0.5)
    p.press(p.wait_for(app, "list item", "Zahlungen einlesen"))
    p.press(p.wait_for(app, "push button", "Bankdatei wählen"))
    dialog = p.wait_for(app, "dialog", "Bankdatei wählen")
    for label in ("Suchen in:", "Dateiname:", "Abbrechen"):
        p.wait_for(dialog, "label" if label.endswith(":") else "push button", label)
    if not out:
        p.press(p.wait_for(dialog, "push button", "Abbrechen"))
        return
    time.sleep(1.0)
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "Bankdatei"], check=True,
                            capture_output=True, text=True).stdout.split()[0]
    shot = subprocess.run(["xwd", "-id", window, "-silent"], check=True, capture_output=True).stdout
    if os.environ.get("FK_WALK_XWD"):
        with open(os.environ["FK_WALK_XWD"], "wb") as f:
            f.write(shot)
    with open(os.path.join(out, "dateidialog-bankdatei.png"), "wb") as f:
        f.write(xwd_png(shot, 0, 0, 1 << 16, 1 << 16))
    p.press(p.wait_for(dialog, "push button", "Abbrechen"))


def check_documents(srv, out):
    db = sqlite3.connect(DB)
    pdf = db.execute("SELECT artefact FROM artefact WHERE artefactTyp = 'PDF'").fetchone()[0]
    db.close()
    with open("rechnung.pdf", "wb") as f:
        f.write(pdf)
    text = subprocess.run(["pdftotext", "-layout", "rechnung.pdf", "-"], check=True, capture_output=True,
                          text=True).stdout
    for french in ("Facture", "Récépissé", "Section paiement", "Compte / Payable à", "Payable par", "Montant",
                   "Point de dépôt", "CHF", "680.00"):
        assert french in text, "%r not in the invoice PDF:\n%s" % (french, text)
    for german in ("Empfangsschein", "Zahlteil", "Zahlbar durch"):
        assert german not in text, "%r in the French invoice PDF" % german

    mails = sorted(glob.glob(os.path.join(srv["SMTP_AUTH_DIR"], "*.eml")), key=os.path.getmtime)
    found = None
    for path in mails:
        with open(path, "rb") as f:
            m = email.message_from_binary_file(f, policy=email.policy.default)
        if "compta@dubois.ch" in str(m["To"]):
            found = m
    assert found is not None, "no mail to the customer among %s" % mails
    subject = str(found["Subject"])
    assert subject.startswith("Facture du "), subject
    parts = list(found.iter_attachments()) + [found.get_body(("plain",))]
    body = next(part.get_content() for part in parts if part.get_content_type() == "text/plain")
    for french in ("Madame, Monsieur,", "vous trouverez ci-joint notre facture", "CHF 680.00",
                   "Meilleures salutations", "Muster Sanitär AG", "Téléphone 044 123 45 67"):
        assert french in body, "%r not in the mail:\n%s" % (french, body)
    names = [part.get_filename() for part in found.iter_attachments()]
    assert "Rechnung_Toiture_Lausanne.pdf" in names, names

    if out:
        # The letter small, the payment part (lowest 105 mm of the last page) sharper.
        subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-singlefile", "rechnung.pdf",
                        os.path.join(out, "rechnung-franzoesisch")], check=True)
        pages = subprocess.run(["pdfinfo", "rechnung.pdf"], check=True, capture_output=True, text=True).stdout
        last = next(line.split()[-1] for line in pages.splitlines() if line.startswith("Pages:"))
        dpi = 100
        top = round((297 - 105) / 25.4 * dpi)
        subprocess.run(["pdftoppm", "-png", "-r", str(dpi), "-f", last, "-singlefile", "-y", str(top), "-H",
                        str(round(105 / 25.4 * dpi)), "-W", str(round(210 / 25.4 * dpi)), "rechnung.pdf",
                        os.path.join(out, "zahlteil-franzoesisch")], check=True)
    print("French invoice over AT-SPI:", subject, "|", len(text), "characters of PDF text")


def main():
    out = os.environ.get("FK_WALK_OUT", "")
    srv = servers()
    proc, app = start_program(srv)
    stop_program(proc)
    seed(srv)
    proc, app = start_program(srv)
    try:
        walk(app)
        file_dialog(app, out)
    except AssertionError as fault:
        for d, role, name, shown in p.tree(app):
            if d < 22 and shown:
                print("  " * d + role + ": " + name)
        print("failed:", fault)
        stop_program(proc)
        return 1
    stop_program(proc)
    try:
        check_documents(srv, out)
    except AssertionError as fault:
        print("failed:", fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
