#include "app/screenFactory.h"

#include "app/placeholderScreen.h"

QWidget *createScreen(FkScreenId id, QWidget *parent)
{
    switch (id) {
    case FkScreenId::AuftragItems:
        return new TplaceholderScreen(QStringLiteral("auftragItem_Frame"), QStringLiteral("Auftrag Einträge"), parent);
    case FkScreenId::Auftraege:
        return new TplaceholderScreen(QStringLiteral("auftrag_Frame"), QStringLiteral("Aufträge"), parent);
    case FkScreenId::Kunden:
        return new TplaceholderScreen(QStringLiteral("kunden_Frame"), QStringLiteral("Kunden"), parent);
    case FkScreenId::Tools:
        return new TplaceholderScreen(QStringLiteral("tools_Frame"), QStringLiteral("Tools"), parent);
    case FkScreenId::Benutzer:
        return new TplaceholderScreen(QStringLiteral("benutzerGruppen_Frame"), QStringLiteral("Benutzer"), parent);
    case FkScreenId::Mandant:
        return new TplaceholderScreen(QStringLiteral("myself_Frame"), QStringLiteral("Sie als Mandant"), parent);
    case FkScreenId::Settings:
        return new TplaceholderScreen(QStringLiteral("settings_Frame"), QStringLiteral("Einstellungen"), parent);
    }
    return nullptr;
}
