#pragma once

#include <QString>

// The program folder holds settings.ini, db/, PDF/ and the collector files.
// LOMVARA_HOME names another folder (tests use a fresh one each).
// The outside files of data/ come from the program folder's data/ when it has one, else from
// the data/ beside the program itself: a new program folder needs no copy of them.
namespace ProgramFolder {
QString path();
// A file of the program folder; "data" and the files under "data/" are those of dataFolder().
QString file(const QString &relative);
QString dataFolder();
}
