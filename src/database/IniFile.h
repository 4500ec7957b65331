#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A small INI reader and writer that keeps the file's form: sections, keys, comments and
// blank lines in their order and untouched unless a value is written; values without
// quoting or escaping, taken as they stand after the first '='. The file is UTF-8; a file
// that is not valid UTF-8 is read as Windows-1250 (as an older program left it).
class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    // Reads the file again; a missing file reads as empty.
    void load();
    // Writes the file, readable and writable by its owner only; throws AppError on failure.
    void save() const;

    // A path "key" means section main; "Form\key" means section Form.
    bool hasValue(const QString &valuePath) const;
    QString readString(const QString &valuePath, const QString &defaultValue = QString()) const;
    bool readBool(const QString &valuePath, bool defaultValue) const;
    void writeString(const QString &valuePath, const QString &value);
    void writeBool(const QString &valuePath, bool value);
    void remove(const QString &valuePath);

    // Boolean reading: TRUE/YES/Y true, FALSE/NO/N false (any case), anything else the default.
    static bool parseBool(const QString &text, bool defaultValue);

private:
    struct Line {
        QString text;      // the line as read or last written
        QString key;       // empty for comments, blank and other lines
        QString value;
    };
    struct Section {
        QString name;
        bool preamble = false; // lines before the first section header
        std::vector<Line> lines;
    };
    static void split(const QString &valuePath, QString &section, QString &key);
    const Line *find(const QString &section, const QString &key) const;

    QString m_path;
    QString m_lineEnd = QStringLiteral("\r\n");
    std::vector<Section> m_sections;
};
