#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text of an INI settings file, read and written as the settings file has always been: the
// same sections, escapes, quoting and value forms, so that files written before read the same and
// files written now read the same to any reader of that format.
//
// Reading keeps every entry's key and value text as it stands in the file; a value is decoded
// only when asked for. Writing gives the whole file again: the sections and entries in their
// order, each untouched entry as it was read, a changed value in its written form, a new key at
// the end of its section, a new section at the end. Comments and blank lines are not kept.
//
// Keys are named as "<group>/<key>": a section [Name] is group "Name" ([General] holds the keys
// of no group, [%General] the group "General"); a "\" in a key, or "%XX" / "%UXXXX" in a name,
// stands for "/" and that character.
class IniText
{
public:
    static IniText parse(const QByteArray& bytes);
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
        QByteArray rawKey;
        QByteArray rawValue;
        QString fullKey;
    };
    struct Section
    {
        QByteArray rawName;
        QString group; // empty: no group
        QList<Entry> entries;
    };
    QList<Section> m_sections;
};
