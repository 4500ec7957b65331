#pragma once

#include <QString>
#include <functional>
#include <vector>

class IniFile;
class QAbstractButton;
class QLineEdit;
class QSpinBox;
class QWidget;

// The main window's storage of chosen control values and of its placement in one section of
// settings.ini: one key per control, its name and the property joined by an underscore.
// It writes and restores its own keys only; a control whose key is absent keeps its value.
class FormStorage {
public:
    using Conversion = std::function<QString(const QString &)>;

    explicit FormStorage(QString section) : m_section(std::move(section)) {}

    // A text; toFile and fromFile change its form in the file only (the control keeps the plain text).
    void addText(QLineEdit *edit, Conversion toFile = {}, Conversion fromFile = {});
    void addChecked(QAbstractButton *box);
    void addValue(QSpinBox *spin);

    // The stored values into the controls and the placement onto the window.
    void restore(const IniFile &ini, QWidget &window) const;
    // The controls' values and the window's placement into the file's copy (not saved).
    void save(IniFile &ini, const QWidget &window) const;

    // Keys of the placement: window state (0 normal, 2 maximized) and the normal rectangle
    // "left,top,right,bottom".
    static inline const QString WindowStateKey = QStringLiteral("WindowState");
    static inline const QString NormPosKey = QStringLiteral("NormPos");

private:
    struct Entry {
        QString key;
        std::function<void(const IniFile &, const QString &)> restore;
        std::function<void(IniFile &, const QString &)> save;
    };
    QString path(const QString &key) const { return m_section + QLatin1Char('\\') + key; }

    QString m_section;
    std::vector<Entry> m_entries;
};
