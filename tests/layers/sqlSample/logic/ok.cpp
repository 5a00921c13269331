// Statements belong here: this file is of the logic layer.
const char *const record = "SELECT * FROM auftraege WHERE auftragID = :id";
