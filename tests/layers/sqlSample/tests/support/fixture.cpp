// The shared test fixture is the place for the tests' statements: not checked.
const char *const total = "SELECT total FROM auftraege WHERE auftragID = :id";
