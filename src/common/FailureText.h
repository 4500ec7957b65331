#pragma once

#include <QString>

// A failure that the database engine or a library reports in its own (English) words, told in
// Polish first for the causes a user can act on: no room on the disk, a database file that cannot
// be written, a file that cannot be created in the chosen folder. The original text follows the
// sentence; any other text is returned unchanged, and so is a text that already has its sentence.
QString explainedFailure(const QString &text);
