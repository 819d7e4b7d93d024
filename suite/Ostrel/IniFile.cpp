/*
 * Keeps an INI file as a list of lines, each tagged with its group and key, so an edit touches
 * only the lines it names. Load splits the bytes and records the line ending and whether the last
 * line had one. SetValue and Remove find lines by group and key, and SetValue writes through
 * EncodeValue. Text and Save join the lines back with the recorded ending.
 */
#include "suite/Ostrel/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// The group of keys without a slash, and of lines before any header.
const QString kGeneral = QStringLiteral("General");

// A text in QSettings' INI form: the escapes it reads back, quoted when it holds
// a separator (",", ";", "=") or begins or ends with a space.
QByteArray EscapeText(const QString& text)
{
    QByteArray out;
    bool bQuote = false;
    bool bEscapeHexDigit = false;
    // QSettings reads a text that begins with "@" as a typed value: "@@" keeps it text.
    const QString value = text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    for (const QChar qc : value) {
        const ushort c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            bQuote = true;
        // A hex digit right after a \x escape would be read as part of it.
        if (bEscapeHexDigit && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            // For example, U+0001 followed by "1" gives "\x1\x31". The flag stays set here, so
            // each digit in a run is escaped.
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        bEscapeHexDigit = false;
        switch (c) {
        case '\0': out += "\\0"; bEscapeHexDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            // Control characters and everything from 0x7F up go out as \x and the code in hex, so
            // any non-ASCII letter is escaped: "é" becomes "\xe9".
            if (c <= 0x1F || c >= 0x7F) {
                out += "\\x" + QByteArray::number(c, 16);
                bEscapeHexDigit = true;
            } else {
                out += char(c);
            }
        }
    }
    // The check runs on the escaped bytes, so " a" and "a,b" both come out quoted.
    if (bQuote || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// Where the value of a "key=value" line ends: at a ";" comment outside quotes, with
// the spaces before it.
int ValueEnd(const QByteArray& text, int from)
{
    bool bQuoted = false;
    for (int i = from; i < text.size(); ++i) {
        const char c = text.at(i);
        // Skips the escaped character, so \" and \; neither toggle quoting nor end the value.
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            bQuoted = !bQuoted;
        } else if (c == ';' && !bQuoted) {
            // In "a;b" ; c the quoted ";" is passed over, and the second one ends the value, minus
            // the space before it.
            int end = i;
            while (end > from && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t'))
                --end;
            return end;
        }
    }
    return text.size();
}

}  // namespace

QByteArray IniFile::EncodeValue(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Bool:
        return value.toBool() ? "true" : "false";
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
        return value.toByteArray();
    case QVariant::StringList: {
        QList<QByteArray> parts;
        for (const QString& item : value.toStringList())
            parts << EscapeText(item);
        // Items are joined with ", "; an empty list joins to nothing, so its value is empty.
        return parts.join(", ");
    }
    default:
        return EscapeText(value.toString());
    }
}

void IniFile::SplitKey(const QString& key, QString& group, QByteArray& name)
{
    const int slash = key.indexOf(QLatin1Char('/'));
    // A key with no slash falls in General. The name is compared as UTF-8 bytes with keys read
    // from the file, which are never unescaped.
    group = slash < 0 ? kGeneral : key.left(slash);
    QString rest = slash < 0 ? key : key.mid(slash + 1);
    name = rest.replace(QLatin1Char('/'), QLatin1Char('\\')).toUtf8();
}

IniFile::Line IniFile::ParseLine(const QByteArray& text, const QString& group)
{
    Line line;
    line.text = text;
    line.group = group;
    const QByteArray trimmed = text.trimmed();
    // A header needs "[" first and a "]" somewhere. Its group is the trimmed text between them,
    // and Load passes that group on to the lines that follow.
    if (trimmed.startsWith('[') && trimmed.contains(']')) {
        line.bHeader = true;
        line.group = QString::fromUtf8(trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed());
        return line;
    }
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return line;
    const int equals = text.indexOf('=');
    // Only text before the first "=" names the key. A line with "=" first, or with none, keeps an
    // empty key and is never edited.
    if (equals > 0)
        line.key = text.left(equals).trimmed();
    return line;
}

bool IniFile::Load(const QString& path)
{
    m_lines.clear();
    m_eol = "\n";
    m_bEndsWithEol = true;
    QFile file(path);
    // A missing file loads as empty and succeeds, so SetValue followed by Save creates it.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (bytes.contains("\r\n"))
        m_eol = "\r\n";
    m_bEndsWithEol = bytes.isEmpty() || bytes.endsWith('\n');
    QList<QByteArray> texts = bytes.split('\n');
    // Splitting "a=1\n" gives "a=1" and an empty piece; dropping that piece keeps Save from adding
    // a blank line.
    if (m_bEndsWithEol)
        texts.removeLast();  // what follows the last line ending
    QString group = kGeneral;
    for (QByteArray text : texts) {
        if (text.endsWith('\r'))
            text.chop(1);
        const Line line = ParseLine(text, group);
        group = line.group;
        m_lines.append(line);
    }
    return true;
}

void IniFile::SetValue(const QString& key, const QVariant& value)
{
    QString group;
    QByteArray name;
    SplitKey(key, group, name);
    const QByteArray encoded = EncodeValue(value);

    bool bFound = false;
    int lastOfGroup = -1;  // the line after which a new key of the group goes
    for (int i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        // Every line of the group is scanned, so each duplicate key is rewritten and lastOfGroup
        // ends at the group's last keyed line or header.
        if (line.group != group)
            continue;
        if (line.bHeader) {
            lastOfGroup = i;
            continue;
        }
        if (line.key.isEmpty())
            continue;
        lastOfGroup = i;
        if (line.key != name)
            continue;
        int start = line.text.indexOf('=') + 1;
        while (start < line.text.size() && (line.text.at(start) == ' ' || line.text.at(start) == '\t'))
            ++start;
        const int end = qMax(start, ValueEnd(line.text, start));
        line.text = line.text.left(start) + encoded + line.text.mid(end);
        bFound = true;
    }
    if (bFound)
        return;
    Line added;
    added.group = group;
    added.key = name;
    added.text = name + '=' + encoded;
    if (lastOfGroup >= 0) {
        // A group that has a header but no keys yet gets the key right after its header.
        m_lines.insert(lastOfGroup + 1, added);
        return;
    }
    // A new group goes at the end, apart from what stands before it.
    if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
        m_lines.append(ParseLine(QByteArray(), m_lines.last().group));
    Line header = ParseLine('[' + group.toUtf8() + ']', group);
    m_lines.append(header);
    m_lines.append(added);
}

void IniFile::Remove(const QString& key)
{
    QString group;
    QByteArray name;
    SplitKey(key, group, name);
    // Walks backwards so that removeAt does not shift lines not yet checked. Every duplicate goes,
    // and the header stays even when its group empties.
    for (int i = m_lines.size() - 1; i >= 0; --i) {
        if (m_lines.at(i).group == group && !m_lines.at(i).bHeader && m_lines.at(i).key == name)
            m_lines.removeAt(i);
    }
}

QByteArray IniFile::Text() const
{
    QByteArray text;
    for (int i = 0; i < m_lines.size(); ++i) {
        text += m_lines.at(i).text;
        // The ending goes between lines, and after the last line only when the loaded file had one
        // there.
        if (i + 1 < m_lines.size() || m_bEndsWithEol)
            text += m_eol;
    }
    return text;
}

bool IniFile::Save(const QString& path) const
{
    // QSaveFile writes a temporary file and commit renames it over path; the result is false when
    // opening or commit fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(Text());
    return file.commit();
}
