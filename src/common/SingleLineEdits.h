#pragma once

#include <QString>

class QApplication;
class QWidget;

// Every one-line edit of the program keeps its text on one line, and shows a text the program
// puts into it from its start:
// - control characters (tabs, line breaks) typed, pasted or dropped into it are taken as by
//   oneLine() before the edit's own check sees the text, so that a pasted block of cells never
//   joins into another figure or word and never reaches the database;
// - a text set by the program (not typed) leaves the cursor at its start, so that a long name
//   shows its first letters; a program that places the cursor itself does so after setting it.
// Spin boxes' edits get the first rule only.
void keepLineEditsOnOneLine(QApplication &application);

// The text as one line: control characters and line or paragraph separators at its ends are
// dropped (the line end of one copied cell), and each run of them inside it becomes one space
// (cells of a copied block stay apart). With `position`, a cursor position in the text is moved
// along.
QString oneLine(const QString &text, int *position = nullptr);

// Puts the cursor of every one-line edit inside the container (spin boxes' edits aside) at its
// start, so that each shows its text from the first letter: a text the program sets again unchanged
// moves no cursor by itself, and one the user typed stays scrolled to its end.
void showTextsFromStart(const QWidget *container);
