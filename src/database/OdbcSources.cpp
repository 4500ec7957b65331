// The servers that the connection dialog offers.
#include "database/Connection.h"
#include "database/Dialects.h"

#include <sql.h>
#include <sqlext.h>

namespace db {

// Lists the data source names the driver manager knows, trimmed, without empty or repeated names;
// an environment that cannot be allocated gives an empty list.
QStringList odbcDataSources()
{
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // The ODBC version has to be set on the environment before it is used for other calls.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                        sizeof description, &descriptionLength))) {
        const QString n = QString::fromUtf8(reinterpret_cast<const char *>(name)).trimmed();
        if (!n.isEmpty() && !names.contains(n))
            names << n;
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

// The embedded engine always comes first, ahead of the data sources.
QStringList availableServers() { return QStringList{embeddedServerName()} + odbcDataSources(); }

} // namespace db
