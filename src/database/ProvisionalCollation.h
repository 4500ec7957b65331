#pragma once

namespace db {
class Connection;
// Registers a stand-in for the Polish collation "PL" on an embedded connection that
// does not have one yet; does nothing otherwise.
void ensurePolishCollation(const Connection &connection);
} // namespace db
