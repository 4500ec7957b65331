#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A small INI reader and writer that keeps the file's form: sections and keys in
// their order, unknown keys and values untouched, values without quoting.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    // Reads the file again; a missing file reads as empty.
    void load();
    // Writes the file (readable and writable by its owner only).
    bool save() const;

    // A path "key" means section main; "Form\key" means section Form.
    bool hasValue(const QString &valuePath) const;
    QString readString(const QString &valuePath, const QString &defaultValue = QString()) const;
    bool readBool(const QString &valuePath, bool defaultValue) const;
    void writeString(const QString &valuePath, const QString &value);
    void writeBool(const QString &valuePath, bool value);
    void remove(const QString &valuePath);

    // Boolean reading: TRUE/YES/Y true, FALSE/NO/N false, anything else the default.
    static bool parseBool(const QString &text, bool defaultValue);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    static void split(const QString &valuePath, QString &section, QString &key);
    const Entry *find(const QString &section, const QString &key) const;

    QString m_path;
    std::vector<Section> m_sections;
};
