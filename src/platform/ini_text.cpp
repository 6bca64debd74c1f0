#include "platform/ini_text.h"

#include <QStringEncoder>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isHexDigit(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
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

// The raw value's text decoded: blanks before it skipped, escapes and quotes resolved, blanks at
// its end dropped unless quoted or escaped; "a, b" is a list of values (isList).
QString decodedText(const QString& s, bool& isList)
{
    isList = false;
    QString result;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype keep = 0; // blanks at the end are chopped down to here, no further
    qsizetype i = 0;
    const qsizetype n = s.size();
    const auto skipBlanks = [&] {
        while (i < n && (s.at(i) == u' ' || s.at(i) == u'\t'))
            ++i;
    };
    const auto chop = [&] {
        qsizetype end = result.size();
        while (end > keep && (result.at(end - 1) == u' ' || result.at(end - 1) == u'\t'))
            --end;
        result.truncate(end);
    };
    skipBlanks();
    while (i < n) {
        const char16_t c = s.at(i).unicode();
        if (c == '\\') {
            ++i;
            if (i >= n)
                break;
            const char16_t e = s.at(i++).unicode();
            switch (e) {
            case 'a': result += u'\a'; break;
            case 'b': result += u'\b'; break;
            case 'f': result += u'\f'; break;
            case 'n': result += u'\n'; break;
            case 'r': result += u'\r'; break;
            case 't': result += u'\t'; break;
            case 'v': result += u'\v'; break;
            case '"': case '?': case '\'': case '\\': result += QChar(e); break;
            case 'x': {
                if (i < n && isHexDigit(s.at(i).unicode())) {
                    char16_t v = 0;
                    while (i < n && isHexDigit(s.at(i).unicode()))
                        v = char16_t(v * 16 + hexValue(s.at(i++).unicode()));
                    result += QChar(v);
                }
                break;
            }
            case '\n': case '\r':
                // A line carried on: "\r\n" and "\n\r" end one line.
                if (i < n && (s.at(i) == u'\n' || s.at(i) == u'\r') && s.at(i) != QChar(e))
                    ++i;
                break;
            default:
                if (e >= '0' && e <= '7') {
                    char16_t v = char16_t(e - '0');
                    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'7')
                        v = char16_t(v * 8 + (s.at(i++).unicode() - '0'));
                    result += QChar(v);
                }
                // any other escaped character is dropped
                break;
            }
            keep = result.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
            continue;
        }
        if (c == ',' && !inQuotes) {
            // A list of values: what follows is read and dropped as a whole by value().
            isList = true;
            return {};
        }
        result += QChar(c);
        ++i;
    }
    if (!quoted)
        chop();
    return result;
}

// A value of another kind than text, as text: a byte array its bytes, every other kind empty.
QString asText(const QString& s)
{
    if (!s.startsWith(u'@'))
        return s;
    if (s.startsWith(QLatin1String("@@")))
        return s.mid(1);
    if (!s.endsWith(u')'))
        return s;
    if (s.startsWith(QLatin1String("@String(")))
        return s.mid(8, s.size() - 9);
    if (s.startsWith(QLatin1String("@ByteArray(")))
        return QString::fromUtf8(s.toLatin1().mid(11, s.size() - 12));
    for (const char* kind : {"@Invalid(", "@Variant(", "@Rect(", "@Size(", "@Point(", "@DateTime("})
        if (s.startsWith(QLatin1String(kind)))
            return {};
    return s;
}

QByteArray withoutBlanksAround(const QByteArray& raw)
{
    qsizetype from = 0, to = raw.size();
    while (from < to && isBlank(raw.at(from)))
        ++from;
    // Blanks at the end are dropped unless an escape or an open quote holds them.
    qsizetype end = to;
    while (end > from && isBlank(raw.at(end - 1)))
        --end;
    if (end < to) {
        const bool escaped = end > from && raw.at(end - 1) == '\\';
        const bool openQuote = raw.mid(from, end - from).count('"') % 2 == 1;
        if (!escaped && !openQuote)
            to = end;
    }
    return raw.mid(from, to - from);
}

// A value's text that ends where it seems to: no quote left open, no escape cut off. Only such a
// text is written again as it was read; another would carry the next lines into the value.
bool isClosed(const QByteArray& raw)
{
    bool inQuotes = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == '\\') {
            if (++i >= raw.size())
                return false;
        } else if (raw.at(i) == '"') {
            inQuotes = !inQuotes;
        }
    }
    return !inQuotes;
}

QString unescapedName(const QByteArray& raw)
{
    const QString s = QString::fromUtf8(raw);
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\\') {
            out += u'/';
        } else if (c == u'%' && i + 5 < s.size() && s.at(i + 1) == u'U' && isHexDigit(s.at(i + 2).unicode())
                   && isHexDigit(s.at(i + 3).unicode()) && isHexDigit(s.at(i + 4).unicode())
                   && isHexDigit(s.at(i + 5).unicode())) {
            out += QChar(char16_t(s.mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 5;
        } else if (c == u'%' && i + 2 < s.size() && isHexDigit(s.at(i + 1).unicode()) && isHexDigit(s.at(i + 2).unicode())) {
            out += QChar(char16_t(s.mid(i + 1, 2).toUInt(nullptr, 16)));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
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
    for (const QChar qc : s) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeHexDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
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
            if (c <= 0x1F) {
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

} // namespace

IniText IniText::parse(const QByteArray& in)
{
    IniText t;
    const QByteArray b = in.startsWith("\xEF\xBB\xBF") ? in.mid(3) : in;
    const qsizetype n = b.size();
    qsizetype i = 0;
    const auto endOfLine = [&](qsizetype from) {
        while (from < n && b.at(from) != '\n' && b.at(from) != '\r')
            ++from;
        return from;
    };
    while (i < n) {
        while (i < n && (isBlank(b.at(i)) || b.at(i) == '\n' || b.at(i) == '\r'))
            ++i;
        if (i >= n)
            break;
        if (b.at(i) == ';') {
            i = endOfLine(i);
            continue;
        }
        if (b.at(i) == '[') {
            const qsizetype eol = endOfLine(i);
            qsizetype close = b.indexOf(']', i + 1);
            if (close < 0 || close > eol)
                close = eol;
            Section s;
            s.rawName = b.mid(i + 1, close - i - 1);
            // [General] holds the keys of no group; [%General] is the group of that name.
            if (s.rawName.compare("general", Qt::CaseInsensitive) == 0)
                s.group = QString();
            else if (s.rawName.mid(1).compare("general", Qt::CaseInsensitive) == 0 && s.rawName.startsWith('%'))
                s.group = QString::fromLatin1(s.rawName.mid(1));
            else
                s.group = unescapedName(s.rawName);
            t.m_sections.append(s);
            i = eol;
            continue;
        }
        // An entry: up to the end of its line, which an escaped line end or an open quote carries
        // on; a ";" outside quotes starts a comment to the end of the line.
        const qsizetype start = i;
        qsizetype equals = -1, contentEnd = -1;
        bool inQuotes = false;
        while (i < n) {
            const char c = b.at(i);
            if (c == '\\') {
                i += 2;
                if (i <= n && (b.at(i - 1) == '\n' || b.at(i - 1) == '\r') && i < n
                    && (b.at(i) == '\n' || b.at(i) == '\r') && b.at(i) != b.at(i - 1))
                    ++i;
                continue;
            }
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (!inQuotes && (c == '\n' || c == '\r')) {
                break;
            } else if (!inQuotes && c == ';') {
                contentEnd = i;
                i = endOfLine(i);
                break;
            } else if (!inQuotes && c == '=' && equals < 0) {
                equals = i;
            }
            ++i;
        }
        i = qMin(i, n);
        if (contentEnd < 0)
            contentEnd = i;
        if (equals < 0 || equals >= contentEnd)
            continue;
        Entry e;
        e.rawKey = b.mid(start, equals - start).trimmed();
        e.rawValue = withoutBlanksAround(b.mid(equals + 1, contentEnd - equals - 1));
        const QString key = unescapedName(e.rawKey);
        if (key.isEmpty())
            continue;
        if (t.m_sections.isEmpty())
            t.m_sections.append(Section{QByteArrayLiteral("General"), QString(), {}});
        Section& s = t.m_sections.last();
        e.fullKey = s.group.isEmpty() ? key : s.group + u'/' + key;
        s.entries.append(e);
    }
    return t;
}

QByteArray IniText::bytes() const
{
    QByteArray out;
    bool first = true;
    for (const Section& s : m_sections) {
        if (s.entries.isEmpty())
            continue;
        if (!first)
            out += '\n';
        first = false;
        out += '[' + s.rawName + "]\n";
        for (const Entry& e : s.entries) {
            QByteArray value = e.rawValue;
            if (!isClosed(value)) {
                bool isList = false;
                value = escapedValue(decodedText(QString::fromUtf8(value), isList));
            }
            out += e.rawKey + '=' + value + '\n';
        }
    }
    return out;
}

QStringList IniText::childGroups() const
{
    QStringList groups;
    for (const Section& s : m_sections)
        for (const Entry& e : s.entries) {
            const qsizetype slash = e.fullKey.indexOf(u'/');
            if (slash > 0 && !groups.contains(e.fullKey.left(slash)))
                groups.append(e.fullKey.left(slash));
        }
    groups.sort(Qt::CaseSensitive);
    return groups;
}

QStringList IniText::childKeys(const QString& group) const
{
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    QStringList keys;
    for (const Section& s : m_sections)
        for (const Entry& e : s.entries) {
            if (!e.fullKey.startsWith(prefix))
                continue;
            const QString key = e.fullKey.mid(prefix.size());
            if (!key.isEmpty() && !key.contains(u'/') && !keys.contains(key))
                keys.append(key);
        }
    keys.sort(Qt::CaseSensitive);
    return keys;
}

QString IniText::value(const QString& fullKey) const
{
    const Entry* last = nullptr;
    for (const Section& s : m_sections)
        for (const Entry& e : s.entries)
            if (e.fullKey == fullKey)
                last = &e;
    if (!last)
        return {};
    bool isList = false;
    const QString text = decodedText(QString::fromUtf8(last->rawValue), isList);
    return isList ? QString() : asText(text);
}

void IniText::setValue(const QString& fullKey, const QString& value)
{
    const QByteArray written = escapedValue(value);
    bool found = false;
    for (Section& s : m_sections)
        for (Entry& e : s.entries)
            if (e.fullKey == fullKey) {
                e.rawValue = written;
                found = true;
            }
    if (found)
        return;
    const qsizetype slash = fullKey.indexOf(u'/');
    const QString group = slash < 0 ? QString() : fullKey.left(slash);
    const QString key = slash < 0 ? fullKey : fullKey.mid(slash + 1);
    Section* into = nullptr;
    for (Section& s : m_sections)
        if (s.group == group)
            into = &s;
    if (!into) {
        QByteArray rawName = group.isEmpty() ? QByteArrayLiteral("General") : escapedName(group);
        if (group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
            rawName.prepend('%');
        m_sections.append(Section{rawName, group, {}});
        into = &m_sections.last();
    }
    into->entries.append(Entry{escapedName(key), written, fullKey});
}
