/*
 * Maps each screen id to a newly created frame owned by the given parent, one case per id, so each
 * call builds a new instance. Some ids lead to frames of another name, such as Benutzer to the
 * user-groups frame and Mandant to the myself frame.
 */
#include "app/screenFactory.h"

#include "gui/admin/settingsFrame.h"
#include "app/placeholderScreen.h"
#include "gui/orders/auftragFrame.h"
#include "gui/masterdata/kundenFrame.h"
#include "gui/masterdata/toolsFrame.h"
#include "gui/orders/auftragItemFrame.h"
#include "gui/payments/zahlungenFrame.h"
#include "gui/uebersicht/uebersichtFrame.h"
#include "gui/masterdata/myselfFrame.h"
#include "gui/admin/benutzerGruppenFrame.h"

QWidget *createScreen(FkScreenId id, QWidget *parent)
{
    switch (id) {
    case FkScreenId::AuftragItems:
        return new TauftragItem_Frame(parent);
    case FkScreenId::Auftraege:
        return new TAuftrag_Frame(parent);
    case FkScreenId::Kunden:
        return new Tkunden_Frame(parent);
    case FkScreenId::Tools:
        return new Ttools_Frame(parent);
    case FkScreenId::Benutzer:
        return new TbenutzerGruppen_Frame(parent);
    case FkScreenId::Mandant:
        return new Tmyself_Frame(parent);
    case FkScreenId::Settings:
        return new Tsettings_Frame(parent);
    case FkScreenId::Zahlungen:
        return new TZahlungen_Frame(parent);
    case FkScreenId::Uebersicht:
        return new TUebersicht_Frame(parent);
    }
    // Reached for an id the switch does not name; the caller then gets nullptr.
    return nullptr;
}
