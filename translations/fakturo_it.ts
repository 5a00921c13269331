<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_CH" sourcelanguage="de_CH">
<context>
    <name>Sprache</name>
    <message>
        <source>Deutsch</source>
        <translation>Italiano</translation>
    </message>
</context>
<context>
    <name>Zahlteil</name>
    <message>
        <source>Empfangsschein</source>
        <translation>Ricevuta</translation>
    </message>
    <message>
        <source>Zahlteil</source>
        <translation>Sezione pagamento</translation>
    </message>
    <message>
        <source>Konto / Zahlbar an</source>
        <translation>Conto / Pagabile a</translation>
    </message>
    <message>
        <source>Referenz</source>
        <translation>Riferimento</translation>
    </message>
    <message>
        <source>Zusätzliche Informationen</source>
        <translation>Informazioni supplementari</translation>
    </message>
    <message>
        <source>Zahlbar durch</source>
        <translation>Pagabile da</translation>
    </message>
    <message>
        <source>Währung</source>
        <translation>Valuta</translation>
    </message>
    <message>
        <source>Betrag</source>
        <translation>Importo</translation>
    </message>
    <message>
        <source>Annahmestelle</source>
        <translation>Punto di accettazione</translation>
    </message>
</context>
<context>
    <name>Rechnung</name>
    <message>
        <source>Konto</source>
        <translation>Conto</translation>
    </message>
    <message>
        <source>Bank</source>
        <translation>Banca</translation>
    </message>
    <message>
        <source>Kontoinhaber</source>
        <translation>Titolare del conto</translation>
    </message>
    <message>
        <source>Rechnung</source>
        <translation>Fattura</translation>
    </message>
    <message>
        <source>Rechnung Nr:</source>
        <translation>Fattura n.:</translation>
    </message>
    <message>
        <source>Auftrag vom</source>
        <translation>Ordine del</translation>
    </message>
    <message>
        <source>Leistungsdatum:</source>
        <translation>Data della prestazione:</translation>
    </message>
    <message>
        <source>Zahlbar bis</source>
        <translation>Pagabile entro il</translation>
    </message>
    <message>
        <source>Leistungszeitraum:</source>
        <translation>Periodo della prestazione:</translation>
    </message>
    <message>
        <source>Wer/Was</source>
        <translation>Chi/Cosa</translation>
    </message>
    <message>
        <source>Wer</source>
        <translation>Chi</translation>
    </message>
    <message>
        <source>Menge</source>
        <translation>Quantità</translation>
    </message>
    <message>
        <source>CHF/Einheit</source>
        <translation>CHF/unità</translation>
    </message>
    <message>
        <source>CHF/Stunde</source>
        <translation>CHF/ora</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Totale</translation>
    </message>
    <message>
        <source>TOTAL</source>
        <translation>TOTALE</translation>
    </message>
    <message>
        <source>Betrag</source>
        <translation>Importo</translation>
    </message>
    <message>
        <source>Rechnungstotal</source>
        <translation>Totale della fattura</translation>
    </message>
    <message>
        <source>Mitarbeiter</source>
        <translation>Collaboratori</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Attrezzi</translation>
    </message>
    <message>
        <source>Material/Anderes</source>
        <translation>Materiale/Altro</translation>
    </message>
    <message>
        <source>Mehrwertsteuer</source>
        <translation>Imposta sul valore aggiunto</translation>
    </message>
    <message>
        <source>Netto</source>
        <translation>Netto</translation>
    </message>
    <message>
        <source>MWST</source>
        <translation>IVA</translation>
    </message>
    <message>
        <source>MWST-Nr.:</source>
        <translation>N. IVA:</translation>
    </message>
    <message>
        <source>Bankverbindung</source>
        <translation>Coordinate bancarie</translation>
    </message>
    <message>
        <source>Konto-Nr</source>
        <translation>N. di conto</translation>
    </message>
    <message>
        <source>Inhaber</source>
        <translation>Titolare</translation>
    </message>
    <message>
        <source>Fortsetzung</source>
        <translation>seguito</translation>
    </message>
    <message>
        <source>Seite %1 von %2</source>
        <translation>Pagina %1 di %2</translation>
    </message>
</context>
<context>
    <name>RechnungMail</name>
    <message>
        <source>Rechnung vom :I1: im Betrag von :I2: vom Auftrag :I3:</source>
        <translation>Fattura del :I1: per un importo di :I2: per l'ordine :I3:</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere Rechnung Nr. %1 über %2.</source>
        <translation>in allegato trova la nostra fattura n. %1 di %2.</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere Rechnung zum Auftrag „%1“ über %2.</source>
        <translation>in allegato trova la nostra fattura per l'ordine «%1» di %2.</translation>
    </message>
    <message>
        <source>Wir danken Ihnen für Ihren Auftrag.</source>
        <translation>La ringraziamo per il Suo ordine.</translation>
    </message>
    <message>
        <source>Zahlbar bis %1.</source>
        <translation>Pagabile entro il %1.</translation>
    </message>
    <message>
        <source>Telefon</source>
        <translation>Telefono</translation>
    </message>
</context>
<context>
    <name>Mahnung</name>
    <message>
        <source>Zahlungserinnerung</source>
        <translation>Sollecito di pagamento</translation>
    </message>
    <message>
        <source>1. Mahnung</source>
        <translation>1° sollecito</translation>
    </message>
    <message>
        <source>2. Mahnung</source>
        <translation>2° sollecito</translation>
    </message>
    <message>
        <source>Sicher ist es Ihrer Aufmerksamkeit entgangen, dass unsere Rechnung :RECHNUNG: vom :DATUM: noch nicht beglichen ist. Wir bitten Sie, den offenen Betrag von CHF :TOTAL: bis :FAELLIG: zu überweisen. Sollte sich Ihre Zahlung mit diesem Schreiben gekreuzt haben, betrachten Sie es bitte als gegenstandslos.</source>
        <translation>Probabilmente le è sfuggito che la nostra fattura :RECHNUNG: del :DATUM: non è ancora stata saldata. La preghiamo di versare l'importo aperto di CHF :TOTAL: entro il :FAELLIG:. Se il suo pagamento si è incrociato con questa lettera, la consideri nulla.</translation>
    </message>
    <message>
        <source>Trotz unserer Zahlungserinnerung ist unsere Rechnung :RECHNUNG: vom :DATUM: noch nicht beglichen. Wir bitten Sie, den Betrag von CHF :TOTAL: (inklusive Mahngebühr CHF :GEBUEHR:) bis :FAELLIG: zu überweisen.</source>
        <translation>Nonostante il nostro sollecito, la nostra fattura :RECHNUNG: del :DATUM: non è ancora stata saldata. La preghiamo di versare l'importo di CHF :TOTAL: (spese di sollecito di CHF :GEBUEHR: incluse) entro il :FAELLIG:.</translation>
    </message>
    <message>
        <source>Leider ist unsere Rechnung :RECHNUNG: vom :DATUM: trotz Mahnung noch immer offen. Wir fordern Sie auf, den Betrag von CHF :TOTAL: (inklusive Mahngebühr CHF :GEBUEHR:) bis :FAELLIG: zu überweisen. Andernfalls sehen wir uns gezwungen, weitere Schritte einzuleiten.</source>
        <translation>Purtroppo, nonostante il sollecito, la nostra fattura :RECHNUNG: del :DATUM: è ancora aperta. La invitiamo a versare l'importo di CHF :TOTAL: (spese di sollecito di CHF :GEBUEHR: incluse) entro il :FAELLIG:. In caso contrario saremo costretti ad avviare ulteriori passi.</translation>
    </message>
    <message>
        <source>Rechnung „%1“ vom %2</source>
        <translation>Fattura «%1» del %2</translation>
    </message>
    <message>
        <source>Rechnung Nr. %1 vom %2</source>
        <translation>Fattura n. %1 del %2</translation>
    </message>
    <message>
        <source>Mahngebühren bisher</source>
        <translation>Spese di sollecito precedenti</translation>
    </message>
    <message>
        <source>Zahlungen erhalten</source>
        <translation>Pagamenti ricevuti</translation>
    </message>
    <message>
        <source>Offener Betrag</source>
        <translation>Importo aperto</translation>
    </message>
    <message>
        <source>Mahngebühr</source>
        <translation>Spese di sollecito</translation>
    </message>
    <message>
        <source>Neues Total</source>
        <translation>Nuovo totale</translation>
    </message>
    <message>
        <source>Zahlbar bis %1</source>
        <translation>Pagabile entro il %1</translation>
    </message>
    <message>
        <source>%1 zum Auftrag „%2“</source>
        <translation>%1 per l'ordine «%2»</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere %1 zum Auftrag „%2“ über CHF %3, zahlbar bis %4. Einzahlungsschein und QR-Code finden Sie auf dem PDF.</source>
        <translation>in allegato trova il nostro %1 per l'ordine «%2» di CHF %3, pagabile entro il %4. La polizza di versamento e il codice QR si trovano nel PDF.</translation>
    </message>
</context>
</TS>
