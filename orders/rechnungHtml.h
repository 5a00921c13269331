#pragma once

#include "orders/generateRec.h"
#include "orders/rechnungItem.h"

#include <QHash>
#include <QList>
#include <QString>

// The HTML invoice: the fixed template with the record's values (plain fields HTML-escaped,
// markup fields as they are) and the item rows, staff block first, then material, then the
// total row; for a VAT-liable company the VAT number below the company address and, before
// the total, one line per rate with net amount and VAT. All placeholders are filled in one
// pass (ignoring case); values are never searched for placeholders. No bidi controls.
QString generateHTMLRechnung(const generateRec &rec, const QList<RechnungItem> &items);

// The style sheet of the page that shows the HTML invoice (21 x 29 cm, absolute blocks).
QString rechnungStyleSheet();

// Every ":NAME:" of the template replaced by its value (names in the hash upper case; the
// template's ignore letter case), in one pass: a value is never searched again, so a
// customer text holding ":TOOLS:" stays text. Unknown names stay as they are.
QString fillTemplate(const QString &templ, const QHash<QString, QString> &values);
