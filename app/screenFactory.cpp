#include "app/screenFactory.h"

#include "admin/settingsFrame.h"
#include "app/placeholderScreen.h"
#include "orders/auftragFrame.h"
#include "masterdata/kundenFrame.h"
#include "masterdata/toolsFrame.h"
#include "orders/auftragItemFrame.h"
#include "orders/zahlungenFrame.h"
#include "uebersicht/uebersichtFrame.h"
#include "masterdata/myselfFrame.h"
#include "admin/benutzerGruppenFrame.h"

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
    return nullptr;
}
