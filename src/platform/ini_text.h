#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The text of an INI settings file, read as the settings file has always been read and written
// so that every value it did not change reads the same after.
//
// Reading: the file is cut into lines (a line goes on past its end inside quotes and after a
// "\"; a ";" outside quotes starts a comment to the end of the line; a BOM at the start is
// skipped). A line starting with "[" names a section: the text up to "]" (or to the line's end),
// blanks around it trimmed; [General] holds the keys of no group, [%General] is the group of that
// name. Every other line holding "=" outside quotes is an entry of the section above it, its key
// the trimmed text before the "=". The sections of one name are one section; the sections are
// taken in the order of their names (as the names compare, letter case counting), their entries
// in file order, and of several entries with one key the last so taken gives the value. So a
// line "Security\KEY=…" under [General] gives way to a [Security] section's own KEY, wherever
// each stands in the file.
//
// Keys are named as "<group>/<key>"; a "\" in a key, or "%XX" / "%UXXXX" in a name, stands for
// "/" and that character. A value is decoded only when asked for.
//
// Writing gives the file's own bytes again with the changes made in them: a changed value is
// written over the value of every entry of its key, a new key goes on a line of its own after the
// last line of the last section of its name, a new section at the end of the file; new lines end
// as the file's lines do. Comments, blank lines and the layout of every other line stay as they
// are. Should the file's text leave no such place for a change (a last line cut off in the middle
// of an escape or a quote), every value is written out afresh instead, each section once.
// Either way the result is read back before it is given: every key reads as before but the
// changed ones.
class IniText
{
public:
    static IniText parse(const QByteArray& bytes);
    // The text with the changes made; the bytes read when nothing was changed.
    QByteArray bytes() const;

    // The groups that hold a key, sorted (as the names compare, letter case counting).
    QStringList childGroups() const;
    // The keys directly in group, without the group's name, sorted likewise.
    QStringList childKeys(const QString& group) const;
    // The value as text: a list of values ("a, b") and values of other kinds read as empty text.
    QString value(const QString& fullKey) const;
    void setValue(const QString& fullKey, const QString& value);

private:
    struct Entry
    {
        qsizetype valueStart; // the value's text: from here to lineEnd
        qsizetype lineEnd;
        QString fullKey;
        qsizetype section; // in m_sections
    };
    struct Section
    {
        QString name;      // "" for the keys of no group, else the group's name and "/"
        qsizetype lastLine; // where its last line (or its header) ends; -1: it has none
    };

    // Every key, stored or set.
    QStringList keys() const;
    // Every key with its value as text.
    QHash<QString, QString> values() const;
    QByteArray writtenAfresh(const QByteArray& lineEnd) const;

    QByteArray m_bytes;
    qsizetype m_textStart = 0; // after a BOM
    bool m_endsInALine = false; // the text's last line goes on to its end
    QList<Entry> m_entries;
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_stored; // key -> the entry that gives its value
    QHash<QString, QString> m_changed;
    QStringList m_added; // changed keys the file does not hold, in the order they were set
};
