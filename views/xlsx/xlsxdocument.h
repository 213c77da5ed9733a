#ifndef XLSXDOCUMENT_H
#define XLSXDOCUMENT_H

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QScopedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include "xlsxformat.h"

class QIODevice;
class QXmlStreamWriter;

namespace QXlsx {

class SheetStream;

// A workbook of one sheet, written as an Office Open XML spreadsheet (a ZIP of XML
// parts). Built for long tables: rows go out in ascending order as they are written and
// are kept only compressed in memory, so a sheet of a million rows costs a few tens of
// megabytes, not one object per cell.
//
// Values: a text (always a text cell, never a formula, even when it starts with "="; the
// characters XML cannot carry are dropped), a number (int, double; NaN and infinities
// leave the cell empty), a QTime (a fraction of a day). Rows and columns count from 1.
//
//     QXlsx::Document book;
//     book.write(1, 1, "Time", bold);
//     ...
//     if (!book.saveAs(&device)) ... book.errorString() ...;
class Document
{
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;

    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // False for a place outside the sheet, a row above one already finished (rows are
    // written top to bottom; cells within a row in any order), or an unsupported value.
    bool write(int row, int column, const QVariant& value, const Format& format = Format());

    // Writes the workbook; false with errorString() when the device or the archive fails.
    // The document cannot be written to after a save.
    bool saveAs(QIODevice* device);
    bool saveAs(const QString& path);
    QString errorString() const { return m_error; }

    // "A1" style reference of a cell.
    static QByteArray cellReference(int row, int column);
    // The text without the characters XML 1.0 forbids (most controls, lone surrogates,
    // U+FFFE and U+FFFF).
    static QString xmlSafe(const QString& text);

private:
    struct Cell
    {
        enum Kind { Number, Text } kind = Number;
        double number = 0.0;
        int text = 0; // index into the shared strings
        int style = 0;
    };

    int styleIndex(const Format& format);
    int stringIndex(const QString& text);
    void flushRow();
    QByteArray workbookPart() const;
    QByteArray stylesPart() const;
    QByteArray sharedStringsPart() const;

    QScopedPointer<SheetStream> m_sheet;
    QVector<Format> m_formats;          // index + 0 is the style id; 0 is the default
    QStringList m_strings;
    QHash<QString, int> m_stringIds;
    int m_stringUses = 0;
    int m_row = 0;                      // the row being gathered, 0 before the first
    QMap<int, Cell> m_cells;            // its cells by column
    bool m_saved = false;
    QString m_error;
};

} // namespace QXlsx

#endif // XLSXDOCUMENT_H
