#pragma once

#include <Ostrel/OstrelGlobal.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Edits an INI file the way an operator keeps it. QSettings rewrites the whole file
// when it saves: comments go, keys are sorted, an empty list becomes "@Invalid()".
// IniFile changes only the keys it is told to set or remove; every other byte
// (comments, blank lines, order, line endings, keys it does not touch) stays.
//
// Contract:
// - Keys are named as QSettings names them: "Mail/Server" is the key Server of the
//   group [Mail]; "Operators/admin/DeniedRights" is "admin\DeniedRights" in
//   [Operators]. A key outside any group lives in [General].
// - SetValue changes every line of that key in place (keeping what stands before
//   "=" and a comment after the value), or adds the key after the last key of its
//   group, or adds the group at the end of the file.
// - Values are written in the form QSettings reads back to the same value: bool,
//   int and text (escaped and quoted where QSettings needs it, non-ASCII as \x
//   escapes), and lists of text joined with ", "; an empty list is written empty.
// - Save writes the whole file at once (a new file renamed into place), so a crash
//   never leaves half of it; the file keeps its permissions.
class OSTREL_EXPORT IniFile
{
public:
    // Reads path; a missing file reads as empty. False when it exists and cannot be read.
    bool Load(const QString& path);
    bool Save(const QString& path) const;

    void SetValue(const QString& key, const QVariant& value);
    void Remove(const QString& key);

    QByteArray Text() const;
    // The text QSettings reads back as value (bool, int, QString or QStringList).
    static QByteArray EncodeValue(const QVariant& value);

private:
    struct Line
    {
        QByteArray text;    // without the line ending
        QString group;      // the group it stands in (a header names its own group)
        QByteArray key;     // empty for headers, comments and blank lines
        bool bHeader = false;
    };

    // "Mail/Server" -> group "Mail", key "Server".
    static void SplitKey(const QString& key, QString& group, QByteArray& name);
    static Line ParseLine(const QByteArray& text, const QString& group);

    QList<Line> m_lines;
    QByteArray m_eol = "\n";
    bool m_bEndsWithEol = true;
};
