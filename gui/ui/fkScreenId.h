#pragma once

// The screens the main window holds on tabs of their own, besides the main menu, the
// editor and the login.
enum class FkScreenId { AuftragItems, Auftraege, Kunden, Tools, Benutzer, Mandant, Settings, Zahlungen, Uebersicht };
