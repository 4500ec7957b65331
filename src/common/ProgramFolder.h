#pragma once

#include <QString>

// The program folder holds settings.ini, data/, PDF/ and the collector files.
// LOMVARA_HOME names another folder (tests use a fresh one each).
namespace ProgramFolder {
QString path();
QString file(const QString &relative);
}
