#pragma once

#include <QString>

class QApplication;

// Every one-line edit of the program, spin boxes' edits too, keeps its text on one line: control
// characters (tabs, line breaks) typed, pasted or dropped into it are taken as by oneLine() before
// the edit's own check sees the text, so that a pasted block of cells never joins into another
// figure or word and never reaches the database.
void keepLineEditsOnOneLine(QApplication &application);

// The text as one line: control characters and line or paragraph separators at its ends are
// dropped (the line end of one copied cell), and each run of them inside it becomes one space
// (cells of a copied block stay apart). With `position`, a cursor position in the text is moved
// along.
QString oneLine(const QString &text, int *position = nullptr);
