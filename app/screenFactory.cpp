#include "app/screenFactory.h"

#include "app/placeholderScreen.h"
#include "orders/auftragFrame.h"
#include "masterdata/kundenFrame.h"
#include "masterdata/toolsFrame.h"
#include "orders/auftragItemFrame.h"
#include "orders/zahlungenFrame.h"
#include "masterdata/myselfFrame.h"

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
        return new TplaceholderScreen(QStringLiteral("benutzerGruppen_Frame"), QStringLiteral("Benutzer"), parent);
    case FkScreenId::Mandant:
        return new Tmyself_Frame(parent);
    case FkScreenId::Settings:
        return new TplaceholderScreen(QStringLiteral("settings_Frame"), QStringLiteral("Einstellungen"), parent);
    case FkScreenId::Zahlungen:
        return new TZahlungen_Frame(parent);
    }
    return nullptr;
}
