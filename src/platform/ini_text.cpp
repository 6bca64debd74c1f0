#include "platform/ini_text.h"

#include <QByteArrayView>
#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVariant>

#include <algorithm>

namespace {

// Blanks and line ends: what a line's start skips.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

bool isHexDigit(char16_t c)
{
    return c < 0x80 && hexValue(char(c)) >= 0;
}

// One line from pos on: its start and length (blank lines and comment lines before it skipped),
// and where its first "=" outside quotes is (-1: none). pos is left where the line ends: at the
// line end, at the ";" of a comment after it, or at the end of the text. False when nothing but
// blanks and comments was left.
bool readLine(QByteArrayView d, qsizetype& pos, qsizetype& start, qsizetype& length, qsizetype& equals)
{
    const qsizetype n = d.size();
    bool inQuotes = false;
    equals = -1;
    start = pos;
    while (start < n && isSpace(d.at(start)))
        ++start;
    qsizetype i = start;
    while (i < n) {
        const char c = d.at(i++);
        if (c == '=') {
            if (!inQuotes && equals < 0)
                equals = i - 1;
        } else if (isLineEnd(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            // The next character is taken as it is; a line end there carries the line on ("\r\n"
            // and "\n\r" being one line end).
            if (i < n) {
                const char e = d.at(i++);
                if (i < n) {
                    const char e2 = d.at(i);
                    if ((e == '\n' && e2 == '\r') || (e == '\r' && e2 == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < n && !isLineEnd(d.at(i)))
                    ++i;
                while (i < n && isSpace(d.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    length = i - start;
    return length > 0;
}

// Where the next line may go after a line that ends at pos: past a comment after it and its line
// end (a "\r\n" whole).
qsizetype afterLine(const QByteArray& b, qsizetype pos)
{
    const qsizetype n = b.size();
    if (pos < n && b.at(pos) == ';')
        while (pos < n && !isLineEnd(b.at(pos)))
            ++pos;
    if (pos < n) {
        const char c = b.at(pos++);
        if (c == '\r' && pos < n && b.at(pos) == '\n')
            ++pos;
    }
    return pos;
}

// A section or key name in its written form: letters, digits, "-", "_" and "." as they are, "/"
// as "\", any other character as %XX (up to U+00FF) or %UXXXX.
QByteArray escapedName(const QString& name)
{
    QByteArray out;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == '/')
            out += '\\';
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                 || c == '.')
            out += char(c);
        else if (c <= 0xFF)
            out += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else
            out += "%U" + QByteArray::number(c, 16).rightJustified(4, '0').toUpper();
    }
    return out;
}

// A name as written back into the text it stands for, appended to out: "\" is "/", "%XX" and
// "%UXXXX" the character of that hexadecimal number (as far as it reads as one).
void appendUnescapedName(QByteArrayView raw, QString& out)
{
    const QString s = QString::fromUtf8(raw);
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == n - 1) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype first = s.at(i + 1) == u'U' ? i + 2 : i + 1;
        const qsizetype digits = s.at(i + 1) == u'U' ? 4 : 2;
        bool ok = false;
        const ushort v = first + digits <= n ? QStringView(s).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(v);
        i = first + digits;
    }
}

// The group a section's header names ("" for [General]), with "/" after it when it is one.
QString sectionName(QByteArrayView header)
{
    if (header.compare("general", Qt::CaseInsensitive) == 0)
        return {};
    QString name;
    if (header.compare("%general", Qt::CaseInsensitive) == 0)
        name = QString::fromLatin1(header.sliced(1));
    else
        appendUnescapedName(header, name);
    return name + u'/';
}

// The header's text for a section name as sectionName() gives it.
QByteArray sectionHeader(const QString& name)
{
    if (name.isEmpty())
        return QByteArrayLiteral("[General]");
    QByteArray written = escapedName(name.chopped(1));
    if (written.compare("general", Qt::CaseInsensitive) == 0)
        written.prepend('%');
    return '[' + written + ']';
}

void chopTrailingBlanks(QString& s, qsizetype limit)
{
    qsizetype end = s.size();
    while (end > limit && (s.at(end - 1) == u' ' || s.at(end - 1) == u'\t'))
        --end;
    s.truncate(end);
}

char simpleEscape(char e)
{
    switch (e) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"': case '?': case '\'': case '\\': return e;
    default: return 0;
    }
}

// A value's raw text decoded: blanks before it skipped, escapes and quotes resolved, blanks at
// its end dropped unless some part of it was quoted or they end at an escape, or the text ends
// in the middle of one. An unquoted "," makes it a list of values, which reads as empty text.
QString decodedText(QByteArrayView s)
{
    QString result;
    QStringDecoder fromUtf8(QStringDecoder::Utf8); // a character may be cut by an escape
    bool inQuotes = false;
    bool quoted = false;
    const qsizetype n = s.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && (s.at(i) == ' ' || s.at(i) == '\t'))
            ++i;
    };
    skipBlanks();
    qsizetype keep = 0; // blanks at the end are chopped down to here, no further
    while (i < n) {
        const char c = s.at(i);
        if (c == '\\') {
            if (++i >= n)
                return result;
            const char e = s.at(i++);
            if (const char plain = simpleEscape(e)) {
                result += QLatin1Char(plain);
            } else if (e == 'x' || octValue(e) >= 0) {
                const bool hex = e == 'x';
                if (hex && i >= n)
                    return result;
                if (!hex || hexValue(s.at(i)) >= 0) {
                    char16_t v = hex ? 0 : char16_t(octValue(e));
                    const int shift = hex ? 4 : 3;
                    while (i < n && (hex ? hexValue(s.at(i)) : octValue(s.at(i))) >= 0)
                        v = char16_t((v << shift) + (hex ? hexValue(s.at(i++)) : octValue(s.at(i++))));
                    result += QChar(v);
                    if (i >= n)
                        return result;
                }
            } else if (isLineEnd(e)) {
                // A line carried on: "\r\n" and "\n\r" end one line.
                if (i < n && isLineEnd(s.at(i)) && s.at(i) != e)
                    ++i;
            }
            // any other escaped character is dropped
            keep = result.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                keep = result.size();
            }
            continue;
        }
        if (c == ',' && !inQuotes)
            return {}; // a list of values
        qsizetype j = i + 1;
        while (j < n && s.at(j) != '\\' && s.at(j) != '"' && s.at(j) != ',')
            ++j;
        result += fromUtf8(s.sliced(i, j - i));
        i = j;
    }
    if (!quoted)
        chopTrailingBlanks(result, keep);
    return result;
}

// The number of arguments of "@Rect(1 2 3 4)" and its kind, as that kind is read.
qsizetype argumentCount(const QString& s, qsizetype open)
{
    return s.sliced(open + 1).count(u' ') + s.sliced(open + 1).count(u')');
}

// A value of another kind than text, as text: a byte array its bytes, a value in a data stream
// as that value reads as text, geometry and "@Invalid()" empty; "@@" starts text starting "@".
QString asText(const QString& s)
{
    if (!s.startsWith(u'@'))
        return s;
    if (s.endsWith(u')')) {
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QString::fromUtf8(QStringView(s).sliced(11).chopped(1).toLatin1());
        if (s.startsWith(QLatin1String("@String(")))
            return s.sliced(8).chopped(1);
        if (s.startsWith(QLatin1String("@Variant(")) || s.startsWith(QLatin1String("@DateTime("))) {
            const bool dateTime = s.at(1) == u'D';
            QByteArray data = QStringView(s).sliced(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&data, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant v;
            stream >> v;
            return v.toString();
        }
        if ((s.startsWith(QLatin1String("@Rect(")) && argumentCount(s, 5) == 4)
            || (s.startsWith(QLatin1String("@Size(")) && argumentCount(s, 5) == 2)
            || (s.startsWith(QLatin1String("@Point(")) && argumentCount(s, 6) == 2) || s == QLatin1String("@Invalid()"))
            return {};
    }
    if (s.startsWith(QLatin1String("@@")))
        return s.sliced(1);
    return s;
}

QByteArray escapedValue(const QString& value)
{
    // Text holding a NUL is written as a kind of its own; other text starting with "@" has it
    // doubled, so that it never reads as a value of another kind.
    const QString s = value.contains(QChar(0))     ? QStringLiteral("@String(") + value + u')'
                      : value.startsWith(u'@') ? u'@' + value
                                               : value;
    QByteArray out;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    bool needsQuotes = false;
    bool escapeHexDigit = false; // after \0 or \xN a hex digit must be escaped too
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar qc = s.at(i);
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeHexDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        // Half of a surrogate pair standing alone has no UTF-8 form: its number keeps it.
        const bool pairStart = qc.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
        const bool pairEnd = qc.isLowSurrogate() && i > 0 && s.at(i - 1).isHighSurrogate();
        switch (c) {
        case 0: out += "\\0"; escapeHexDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"': case '\\': out += '\\'; out += char(c); break;
        default:
            if (c <= 0x1F || (qc.isSurrogate() && !pairStart && !pairEnd)) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeHexDigit = true;
            } else {
                out += QByteArray(toUtf8(QStringView(&qc, 1)));
            }
        }
    }
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

// How the file's lines end (its first line end), "\n" when none does.
QByteArray lineEndOf(const QByteArray& b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b.at(i) == '\n')
            return QByteArrayLiteral("\n");
        if (b.at(i) == '\r')
            return i + 1 < b.size() && b.at(i + 1) == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\n");
}

// The section name a key goes into and the key's name within it.
std::pair<QString, QString> splitKey(const QString& fullKey)
{
    const qsizetype slash = fullKey.indexOf(u'/');
    if (slash < 0)
        return {QString(), fullKey};
    return {fullKey.left(slash + 1), fullKey.sliced(slash + 1)};
}

// Names once each, sorted as they compare (letter case counting).
QStringList sortedNames(const QSet<QString>& names)
{
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort(Qt::CaseSensitive);
    return sorted;
}

} // namespace

IniText IniText::parse(const QByteArray& bytes)
{
    IniText t;
    t.m_bytes = bytes;
    t.m_textStart = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView d(bytes);
    t.m_sections.append(Section{QString(), -1});
    qsizetype pos = t.m_textStart, start = 0, length = 0, equals = -1;
    while (readLine(d, pos, start, length, equals)) {
        t.m_endsInALine = pos == bytes.size();
        const QByteArrayView line = d.sliced(start, length);
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            if (close < 0)
                close = length;
            t.m_sections.append(Section{sectionName(line.sliced(1, close - 1).trimmed()), pos});
            continue;
        }
        Section& s = t.m_sections.last();
        s.lastLine = pos;
        if (equals < 0)
            continue;
        QString fullKey = s.name;
        appendUnescapedName(line.first(equals - start).trimmed(), fullKey);
        t.m_entries.append(Entry{equals + 1, pos, fullKey, t.m_sections.size() - 1});
    }
    // The sections by name (one name, one section), their entries in file order: the last
    // entry of a key so taken gives its value.
    QMap<QString, QList<qsizetype>> byName;
    for (qsizetype i = 0; i < t.m_entries.size(); ++i)
        byName[t.m_sections.at(t.m_entries.at(i).section).name].append(i);
    t.m_stored.reserve(t.m_entries.size());
    for (const QList<qsizetype>& entries : std::as_const(byName))
        for (const qsizetype i : entries)
            t.m_stored.insert(t.m_entries.at(i).fullKey, i);
    return t;
}

QStringList IniText::keys() const
{
    QStringList all = m_stored.keys();
    all += m_added;
    return all;
}

QStringList IniText::childGroups() const
{
    QSet<QString> groups;
    for (const QString& key : keys())
        if (const qsizetype slash = key.indexOf(u'/'); slash >= 0)
            groups.insert(key.left(slash));
    return sortedNames(groups);
}

QStringList IniText::childKeys(const QString& group) const
{
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    QSet<QString> names;
    for (const QString& key : keys())
        if (key.startsWith(prefix) && key.indexOf(u'/', prefix.size()) < 0)
            names.insert(key.sliced(prefix.size()));
    return sortedNames(names);
}

QString IniText::value(const QString& fullKey) const
{
    if (const auto changed = m_changed.constFind(fullKey); changed != m_changed.cend())
        return *changed;
    const auto stored = m_stored.constFind(fullKey);
    if (stored == m_stored.cend())
        return {};
    const Entry& e = m_entries.at(*stored);
    return asText(decodedText(QByteArrayView(m_bytes).sliced(e.valueStart, e.lineEnd - e.valueStart)));
}

void IniText::setValue(const QString& fullKey, const QString& value)
{
    if (!m_stored.contains(fullKey) && !m_changed.contains(fullKey))
        m_added.append(fullKey);
    m_changed.insert(fullKey, value);
}

QHash<QString, QString> IniText::values() const
{
    QHash<QString, QString> all;
    for (const QString& key : keys())
        all.insert(key, value(key));
    return all;
}

QByteArray IniText::bytes() const
{
    if (m_changed.isEmpty())
        return m_bytes;
    const QByteArray eol = lineEndOf(m_bytes);
    struct Splice
    {
        qsizetype at;
        qsizetype removed;
        QByteArray text;
    };
    QList<Splice> splices;
    for (const Entry& e : m_entries)
        if (const auto changed = m_changed.constFind(e.fullKey); changed != m_changed.cend())
            splices.append(Splice{e.valueStart, e.lineEnd - e.valueStart, escapedValue(*changed)});

    // New keys: after the last line of the last section of their name, else in a new section.
    QHash<QString, qsizetype> lastOfName;
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        lastOfName.insert(m_sections.at(i).name, i);
    // A line put at the end of the text goes on a line of its own: after the line end of a last
    // line that has none of its own (its last character may have been taken by an escape or a
    // quote), or of a comment.
    const bool lineEndFirst = m_bytes.size() > m_textStart && (m_endsInALine || !isLineEnd(m_bytes.back()));
    QStringList newSections;
    QHash<QString, QByteArray> newSectionLines;
    for (const QString& fullKey : m_added) {
        const auto [name, key] = splitKey(fullKey);
        const QByteArray line = escapedName(key) + '=' + escapedValue(m_changed.value(fullKey)) + eol;
        const auto section = lastOfName.constFind(name);
        if (section == lastOfName.cend()) {
            if (!newSectionLines.contains(name))
                newSections.append(name);
            newSectionLines[name] += line;
            continue;
        }
        const qsizetype last = m_sections.at(*section).lastLine;
        const qsizetype at = last < 0 ? m_textStart : afterLine(m_bytes, last);
        splices.append(Splice{at, 0, at == m_bytes.size() && lineEndFirst ? eol + line : line});
    }
    std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.at < b.at; });
    QByteArray out;
    out.reserve(m_bytes.size() + 64 * splices.size());
    qsizetype from = 0;
    for (const Splice& s : std::as_const(splices)) {
        out += QByteArrayView(m_bytes).sliced(from, s.at - from);
        out += s.text;
        from = s.at + s.removed;
    }
    out += QByteArrayView(m_bytes).sliced(from);
    // New sections after a blank line, on lines of their own.
    bool openEnd = lineEndFirst;
    if (!splices.isEmpty() && from == m_bytes.size())
        openEnd = !isLineEnd(out.back()); // a last value written anew, or a key put after it
    for (const QString& name : std::as_const(newSections)) {
        if (out.size() > m_textStart) {
            if (openEnd)
                out += eol;
            out += eol;
        }
        openEnd = false;
        out += sectionHeader(name) + eol + newSectionLines.value(name);
    }
    if (parse(out).values() == values())
        return out;
    return writtenAfresh(eol);
}

QByteArray IniText::writtenAfresh(const QByteArray& eol) const
{
    QStringList order;
    QHash<QString, QByteArray> lines;
    const auto add = [&](const QString& fullKey) {
        const auto [name, key] = splitKey(fullKey);
        if (!lines.contains(name))
            order.append(name);
        lines[name] += escapedName(key) + '=' + escapedValue(value(fullKey)) + eol;
    };
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_stored.value(m_entries.at(i).fullKey) == i)
            add(m_entries.at(i).fullKey);
    for (const QString& key : m_added)
        add(key);
    QByteArray out = m_bytes.left(m_textStart);
    for (const QString& name : std::as_const(order)) {
        if (out.size() > m_textStart)
            out += eol;
        out += sectionHeader(name) + eol + lines.value(name);
    }
    return out;
}
