#include "database/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

IniFile::IniFile(QString path) : m_path(std::move(path)) { load(); }

void IniFile::split(const QString &valuePath, QString &section, QString &key)
{
    const int slash = valuePath.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0) {
        section = QStringLiteral("main");
        key = valuePath;
    } else {
        section = valuePath.left(slash);
        key = valuePath.mid(slash + 1);
    }
}

void IniFile::load()
{
    m_sections.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(f.readAll());
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            m_sections.push_back({trimmed.mid(1, trimmed.size() - 2), {}});
            current = &m_sections.back();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (!current) {
            m_sections.push_back({QStringLiteral("main"), {}});
            current = &m_sections.back();
        }
        current->entries.push_back({line.left(eq).trimmed(), line.mid(eq + 1)});
    }
}

bool IniFile::save() const
{
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const Section &s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const Entry &e : s.entries)
            out += e.key.toUtf8() + '=' + e.value.toUtf8() + "\r\n";
        out += "\r\n";
    }
    f.write(out);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.commit();
}

const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry &e : s.entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
    }
    return nullptr;
}

bool IniFile::hasValue(const QString &valuePath) const
{
    QString section, key;
    split(valuePath, section, key);
    return find(section, key) != nullptr;
}

QString IniFile::readString(const QString &valuePath, const QString &defaultValue) const
{
    QString section, key;
    split(valuePath, section, key);
    const Entry *e = find(section, key);
    return e ? e->value : defaultValue;
}

bool IniFile::parseBool(const QString &text, bool defaultValue)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("Y"))
        return true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("N"))
        return false;
    return defaultValue;
}

bool IniFile::readBool(const QString &valuePath, bool defaultValue) const
{
    if (!hasValue(valuePath))
        return defaultValue;
    return parseBool(readString(valuePath), defaultValue);
}

void IniFile::writeString(const QString &valuePath, const QString &value)
{
    QString section, key;
    split(valuePath, section, key);
    Section *target = nullptr;
    for (Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            target = &s;
            break;
        }
    if (!target) {
        m_sections.push_back({section, {}});
        target = &m_sections.back();
    }
    for (Entry &e : target->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    target->entries.push_back({key, value});
}

void IniFile::writeBool(const QString &valuePath, bool value)
{
    writeString(valuePath, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void IniFile::remove(const QString &valuePath)
{
    QString section, key;
    split(valuePath, section, key);
    for (Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            std::erase_if(s.entries, [&](const Entry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}
