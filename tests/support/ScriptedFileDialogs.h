#pragma once

#include "common/FileDialogs.h"

#include <QList>
#include <QString>
#include <deque>

// Answers the program's file dialogs from a queue and records what each one asked.
// Installs itself while it lives. A dialog with no answer queued fails the current test.
class ScriptedFileDialogs : public FileDialogService {
public:
    enum class Kind { Save, Open };
    struct Asked {
        Kind kind = Kind::Save;
        QString caption;
        QString dir;
        QString filter;
    };

    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs &) = delete;
    ScriptedFileDialogs &operator=(const ScriptedFileDialogs &) = delete;

    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;

    // The next dialog returns this path, as if the user chose it (and confirmed an overwrite).
    void setNextFileName(const QString &path);
    // The next dialog is cancelled.
    void cancelNext();
    int pending() const { return int(m_answers.size()); }

    QList<Asked> asked;

private:
    QString answer(Kind kind, const QString &caption, const QString &dir, const QString &filter);

    std::deque<QString> m_answers;
};
