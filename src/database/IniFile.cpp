/*
 * Reads an INI file into an ordered list of sections, each holding its lines as read, with a key
 * and a value parsed wherever a line has one. Saving joins every line back with the line end found
 * on load, so only written lines change. The first section is always a nameless preamble for the
 * lines before any header, and lookups skip it. Section and key names match without regard to
 * case. Reading takes the first matching key, writing picks the last section of that name, and
 * removing clears the key from every such section.
 */
#include "database/IniFile.h"

#include "common/AppError.h"
#include "common/MessageKinds.h"
#include "database/PasswordScrambler.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

// The file is read at once; a missing file leaves only the empty preamble, and a later save
// creates the file.
IniFile::IniFile(QString path) : m_path(std::move(path)) { load(); }

void IniFile::split(const QString &valuePath, QString &section, QString &key)
{
    // The last backslash splits: "A\B\key" gives section "A\B" and key "key".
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
    // The preamble always comes first, so m_sections is never empty and back() is valid later on.
    m_sections.push_back({QString(), true, {}});
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    // Stateless decoding reports any invalid byte through hasError(); the whole file is then
    // decoded again as Windows-1250.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = passwords::fromCp1250(bytes);
    // A leading byte-order mark is dropped, so save writes the file without one.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CRLF is used if any CRLF is present, or if there is no newline at all (an empty or one-line
    // file); otherwise LF, as in "a=1\nb=2\n".
    m_lineEnd = text.contains(QStringLiteral("\r\n")) || !text.contains(QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                           : QStringLiteral("\n");
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece; dropping it keeps save from adding a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // The header line becomes the section's first line, and writeString inserts only after
            // it.
            m_sections.push_back({trimmed.mid(1, trimmed.size() - 2).trimmed(), false, {{line, {}, {}}}});
            continue;
        }
        Line entry{line, {}, {}};
        const int eq = line.indexOf(QLatin1Char('='));
        // A line starting with '=' has no key, and comment lines keep their '=' as plain text. The
        // key is trimmed but the value is not: "k = v" gives " v".
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            entry.key = line.left(eq).trimmed();
            entry.value = line.mid(eq + 1);
        }
        m_sections.back().lines.push_back(entry);
    }
}

void IniFile::save() const
{
    QString text;
    // Every line, the last included, ends with the line end.
    for (const Section &s : m_sections)
        for (const Line &l : s.lines)
            text += l.text + m_lineEnd;
    // The file holds the database passwords: its owner alone may read it, from its creation on.
    // A missing file is created so; an existing one is narrowed before the new text is written,
    // and the save file gives its temporary file the permissions of the file it replaces.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile target(m_path);
    // NewOnly creates a missing file with owner-only permissions; if the file exists the open
    // fails, and its permissions are narrowed instead. Only when both fail does this throw.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) && !target.setPermissions(ownerOnly))
        throw AppError(QStringLiteral("Nie można zapisać pliku ustawień %1: %2").arg(m_path, target.errorString()));
    target.close();
    QSaveFile f(m_path);
    bool ok = f.open(QIODevice::WriteOnly);
    // commit() replaces the target only if opening and writing succeeded; any failure throws and
    // leaves the old file.
    ok = ok && f.write(text.toUtf8()) >= 0 && f.commit();
    if (!ok)
        throw AppError(QStringLiteral("Nie można zapisać pliku ustawień %1: %2").arg(m_path, f.errorString()));
}

const IniFile::Line *IniFile::find(const QString &section, const QString &key) const
{
    for (const Section &s : m_sections) {
        // The preamble is never searched, so a plain "key" path needs a real [main] header.
        if (s.preamble || s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Line &l : s.lines)
            if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return &l;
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
    const Line *l = find(section, key);
    return l ? l->value : defaultValue;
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
    // A missing key and a present but unrecognised value both give the default.
    if (!hasValue(valuePath))
        return defaultValue;
    return parseBool(readString(valuePath), defaultValue);
}

void IniFile::writeString(const QString &valuePath, const QString &value)
{
    QString section, key;
    split(valuePath, section, key);
    QString single = value;
    // Line breaks become spaces so the value stays on its one line: "a\nb" is written as "a b".
    single.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const Line written{key + QLatin1Char('=') + single, key, single};
    if (auto *l = const_cast<Line *>(find(section, key))) {
        *l = {l->key + QLatin1Char('=') + single, l->key, single};
        return;
    }
    Section *target = nullptr;
    for (Section &s : m_sections)
        if (!s.preamble && s.name.compare(section, Qt::CaseInsensitive) == 0)
            target = &s;
    if (!target) {
        // A new section follows the last one, after a blank line.
        Section &last = m_sections.back();
        // A blank separator is added only when the last line is not blank already.
        if (!last.lines.empty() && !last.lines.back().text.trimmed().isEmpty())
            last.lines.push_back({QString(), {}, {}});
        m_sections.push_back({section, false, {{QLatin1Char('[') + section + QLatin1Char(']'), {}, {}}}});
        target = &m_sections.back();
    }
    // A new key goes after the section's last entry, before its trailing blank lines.
    auto at = target->lines.end();
    // The scan stops after the header: for lines [header, a=1, "", ""] the key goes after a=1,
    // before both blanks. A new section has only its header, so the key follows it.
    while (at != target->lines.begin() + 1 && std::prev(at)->text.trimmed().isEmpty())
        --at;
    target->lines.insert(at, written);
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
        if (!s.preamble && s.name.compare(section, Qt::CaseInsensitive) == 0)
            std::erase_if(s.lines, [&](const Line &l) {
                return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0;
            });
}
