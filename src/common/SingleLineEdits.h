#pragma once

#include <QString>

class QApplication;

// Every one-line edit of the program keeps its text on one line: control characters (tabs, line
// breaks) typed, pasted or dropped into it are dropped, so that they never reach the database.
void keepLineEditsOnOneLine(QApplication &application);

// The text without control characters and line or paragraph separators.
QString withoutControlCharacters(const QString &text);
