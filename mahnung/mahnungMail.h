#pragma once

#include "mail/rechnungMail.h"
#include "mahnung/mahnungen.h"

#include <QDate>

class Tlokal_settings;

// The mail of one reminder: over the company's account (as the invoice mail) to the order's
// customer address (and the sender with "EMail Kopie"), a short text in the customer's
// language and the reminder's PDF. Refuses with AppError as the invoice mail does (no company
// row, account incomplete, no customer address) and when the reminder's PDF is gone.
RechnungMail mahnungMailVorbereiten(Tlokal_settings &ls, const MahnungEintrag &mahnung,
                                    const QDate &heute = QDate::currentDate());

// Sends the prepared mail; marks the reminder sent only once the server accepted it.
// Answers empty on success, else the reason in German (nothing marked).
QString mahnungSenden(Tlokal_settings &ls, const MahnungEintrag &mahnung, const QDate &heute = QDate::currentDate());
