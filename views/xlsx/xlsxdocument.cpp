/*
 * Writes a one-sheet Office Open XML workbook in a single forward pass. Document gathers the cells
 * of the current row in a map keyed by column and turns each finished row into XML through
 * flushRow. That XML goes into SheetStream, a write-only device that deflates it into memory and
 * keeps its CRC and plain size. Styles and strings are only collected, as de-duplicated lists,
 * while cells are written. saveAs, callable once, closes the sheet and writes a ZIP of fixed and
 * generated parts, then copies the already compressed sheet in raw form. Rows must be written in
 * ascending order before that single save.
 */
#include "xlsxdocument.h"

#include <QIODevice>
#include <QLocale>
#include <QTime>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <cmath>
#include <limits>

#include "filereplacer.h"

namespace QXlsx {

namespace {

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// This path must match the worksheet override in the content types and the worksheet target in the
// workbook relations.
const char* const kSheetPart = "xl/worksheets/sheet1.xml";
// Custom number formats are numbered from here; lower ids are built in.
const int kFirstCustomNumberFormat = 164;

// Declares the content type of every part saveAs writes; the override names match the archive
// entry names used there.
QByteArray contentTypesPart()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "</Types>");
}

// The package root relation pointing at the workbook part.
QByteArray packageRelationsPart()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>");
}

// rId1 is the id the sheet element of workbookPart refers to; rId2 and rId3 point at the styles
// and shared strings parts.
QByteArray workbookRelationsPart()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "</Relationships>");
}

// The Char ranges of XML 1.0: tab, line feed, carriage return and ordinary characters, without
// U+D800 to U+DFFF and without U+FFFE and U+FFFF; supplementary code points are also accepted.
bool isXmlChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

// The sheet part as it grows: XML written through a stream writer, deflated on the fly
// into memory (the form the archive stores), with its checksum and plain size, so that
// saving only copies it into the archive.
class SheetStream : public QIODevice
{
public:
    // The device opens itself write-only and feeds its own writer, so every byte the writer
    // produces passes through writeData.
    SheetStream()
    {
        // Null allocators make zlib use its default allocation.
        m_zlib.zalloc = Z_NULL;
        m_zlib.zfree = Z_NULL;
        m_zlib.opaque = Z_NULL;
        // Raw deflate (no zlib header), as a ZIP entry holds it; level 1: the sheet
        // repeats itself a lot, higher levels cost far more time for little.
        m_ok = deflateInit2(&m_zlib, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        // deflateEnd is needed only when deflateInit2 succeeded, even if m_ok later turns false.
        m_initialized = m_ok;
        // The CRC-32 starting value; it is updated over the plain bytes as they are compressed.
        m_crc = crc32(0L, Z_NULL, 0);
        QIODevice::open(QIODevice::WriteOnly);
        xml.setDevice(this);
    }
    ~SheetStream() override
    {
        if (m_initialized)
            deflateEnd(&m_zlib);
    }

    // Flushes the pending bytes and ends the deflate stream; writeData refuses any further bytes
    // afterwards.
    bool finish()
    {
        if (!m_ok)
            return false;
        m_ok = compress(Z_FINISH);
        m_finished = true;
        return m_ok;
    }
    bool isGood() const { return m_ok; }
    const QByteArray& compressed() const { return m_out; }
    quint32 crc() const { return quint32(m_crc); }
    quint64 plainSize() const { return m_size; }

    QXmlStreamWriter xml;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Buffers plain bytes and deflates them in 256 KiB batches; returning -1 makes the attached
    // writer record a write error, which saveAs checks through hasError.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_ok || m_finished)
            return -1;
        m_pending.append(data, int(size));
        m_size += quint64(size);
        if (m_pending.size() >= kChunk && !compress(Z_NO_FLUSH))
            return -1;
        return size;
    }

private:
    static constexpr int kChunk = 256 * 1024;

    // The CRC covers the same bytes as deflate, so the checksum stored in the archive matches the
    // plain sheet.
    bool compress(int flush)
    {
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(m_pending.constData()), uInt(m_pending.size()));
        m_zlib.next_in = reinterpret_cast<Bytef*>(m_pending.data());
        m_zlib.avail_in = uInt(m_pending.size());
        int result = Z_OK;
        // Output grows in 256 KiB slots; a slot filled completely may mean more output is waiting,
        // so the loop repeats, and when finishing it also repeats until the stream end is
        // reported.
        do {
            const int used = m_out.size();
            m_out.resize(used + kChunk);
            m_zlib.next_out = reinterpret_cast<Bytef*>(m_out.data() + used);
            m_zlib.avail_out = uInt(kChunk);
            result = deflate(&m_zlib, flush);
            // Trims the slot to what deflate produced: with 100 KiB of output, avail_out is 156
            // KiB and m_out grows by 100 KiB.
            m_out.resize(m_out.size() - int(m_zlib.avail_out));
            if (result == Z_STREAM_ERROR)
                return false;
        } while (m_zlib.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        m_pending.clear();
        return true;
    }

    z_stream m_zlib{};
    uLong m_crc = 0;
    quint64 m_size = 0;
    QByteArray m_pending;
    QByteArray m_out;
    bool m_ok = false;
    bool m_initialized = false;
    bool m_finished = false;
};

// Style id 0 is the default format. The worksheet and sheetData elements opened here stay open
// until saveAs.
Document::Document()
    : m_sheet(new SheetStream)
{
    m_formats.append(Format());
    QXmlStreamWriter& xml = m_sheet->xml;
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("worksheet"));
    xml.writeDefaultNamespace(kMainNs);
    xml.writeStartElement(QStringLiteral("sheetData"));
}

Document::~Document() = default;

// Column letters in bijective base 26 (no zero digit). Column 28: (27 % 26) gives 'B' and leaves
// 27 / 26 = 1, which gives 'A', so "AB". Column 26: 25 % 26 gives 'Z', then 25 / 26 = 0 ends the
// loop, so "Z".
QByteArray Document::cellReference(int row, int column)
{
    QByteArray letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(char('A' + (c - 1) % 26));
    return letters + QByteArray::number(row);
}

QString Document::xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is kept only as a high surrogate directly followed by a low one; every
        // lone surrogate is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe.append(c);
            safe.append(text.at(++i));
        } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
            safe.append(c);
        }
    }
    return safe;
}

// Equal formats share one id through a linear search; the id is the position in the cellXfs list
// that stylesPart writes.
int Document::styleIndex(const Format& format)
{
    const int found = m_formats.indexOf(format);
    if (found >= 0)
        return found;
    m_formats.append(format);
    return m_formats.size() - 1;
}

// Every call counts one use, which becomes the count attribute; only new texts take the next
// index, which becomes uniqueCount.
int Document::stringIndex(const QString& text)
{
    ++m_stringUses;
    const auto it = m_stringIds.constFind(text);
    if (it != m_stringIds.constEnd())
        return it.value();
    m_strings.append(text);
    m_stringIds.insert(text, m_strings.size() - 1);
    return m_strings.size() - 1;
}

bool Document::write(int row, int column, const QVariant& value, const Format& format)
{
    // A row equal to the one being gathered is accepted, so cells of a row may come in any order;
    // earlier rows are already written out.
    if (m_saved || row < 1 || row > maxRows || column < 1 || column > maxColumns || row < m_row)
        return false;
    Cell cell;
    switch (int(value.type())) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        cell.kind = Cell::Text;
        cell.text = stringIndex(xmlSafe(value.toString()));
        break;
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid())
            return false;
        // A time is a fraction of a day: 06:00:00 is 21600000 ms, or 0.25.
        cell.number = time.msecsSinceStartOfDay() / 86400000.0;
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        cell.number = value.toDouble();
        break;
    // Any other type, such as a bool, a date or a date-time, is refused.
    default:
        return false;
    }
    // A higher row first writes the gathered one out; skipped row numbers simply produce no row
    // element.
    if (row > m_row) {
        flushRow();
        m_row = row;
    }
    if (cell.kind == Cell::Number && !std::isfinite(cell.number)) {
        // This also clears any earlier value written to that column of the same row.
        m_cells.remove(column); // a number that a sheet cannot hold: the cell stays empty
        return true;
    }
    cell.style = styleIndex(format);
    // insert replaces an earlier cell at the same column, so the last write wins.
    m_cells.insert(column, cell);
    // The cell is stored either way; false reports that an earlier compression step failed.
    return m_sheet->isGood();
}

void Document::flushRow()
{
    // An empty row writes no element at all.
    if (m_cells.isEmpty())
        return;
    QXmlStreamWriter& xml = m_sheet->xml;
    const QString rowText = QString::number(m_row);
    xml.writeStartElement(QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("r"), rowText);
    // QMap iterates its keys in ascending order, so the cells come out in column order.
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        const Cell& cell = it.value();
        xml.writeStartElement(QStringLiteral("c"));
        xml.writeAttribute(QStringLiteral("r"), QString::fromLatin1(cellReference(m_row, it.key())));
        // Style 0 is the default, so its attribute is left out.
        if (cell.style != 0)
            xml.writeAttribute(QStringLiteral("s"), QString::number(cell.style));
        if (cell.kind == Cell::Text) {
            xml.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
            // A text cell stores the index into the shared strings, not the text itself.
            xml.writeTextElement(QStringLiteral("v"), QString::number(cell.text));
        } else {
            // The shortest decimal form that reads back as the same double.
            xml.writeTextElement(QStringLiteral("v"),
                                 QString::number(cell.number, 'g', QLocale::FloatingPointShortest));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    m_cells.clear();
}

QByteArray Document::workbookPart() const
{
    QByteArray part;
    QXmlStreamWriter xml(&part);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("workbook"));
    xml.writeDefaultNamespace(kMainNs);
    xml.writeNamespace(kRelNs, QStringLiteral("r"));
    xml.writeStartElement(QStringLiteral("sheets"));
    xml.writeStartElement(QStringLiteral("sheet"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Sheet1"));
    xml.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
    xml.writeAttribute(kRelNs, QStringLiteral("id"), QStringLiteral("rId1"));
    // Closing the document also closes the sheet, sheets and workbook elements still open.
    xml.writeEndDocument();
    return part;
}

QByteArray Document::stylesPart() const
{
    QByteArray part;
    QXmlStreamWriter xml(&part);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("styleSheet"));
    xml.writeDefaultNamespace(kMainNs);

    // Distinct codes in order of first use. For formats [default, bold, "0.00", bold + "0.00"],
    // codes is ["0.00"] with id 164, and cellXfs gets numFmtId 0, 0, 164, 164 with fontId 0, 1, 0,
    // 1.
    QStringList codes;
    for (const Format& f : m_formats) {
        if (!f.numberFormat().isEmpty() && !codes.contains(f.numberFormat()))
            codes.append(f.numberFormat());
    }
    if (!codes.isEmpty()) {
        xml.writeStartElement(QStringLiteral("numFmts"));
        xml.writeAttribute(QStringLiteral("count"), QString::number(codes.size()));
        for (int i = 0; i < codes.size(); ++i) {
            xml.writeEmptyElement(QStringLiteral("numFmt"));
            xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(kFirstCustomNumberFormat + i));
            // The format code goes through xmlSafe like cell texts.
            xml.writeAttribute(QStringLiteral("formatCode"), xmlSafe(codes.at(i)));
        }
        xml.writeEndElement();
    }

    // Font 0 is the normal one, font 1 the bold one.
    xml.writeStartElement(QStringLiteral("fonts"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    for (int bold = 0; bold < 2; ++bold) {
        xml.writeStartElement(QStringLiteral("font"));
        if (bold)
            xml.writeEmptyElement(QStringLiteral("b"));
        xml.writeEmptyElement(QStringLiteral("sz"));
        xml.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
        xml.writeEmptyElement(QStringLiteral("name"));
        xml.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    // Two fills, none and gray125; every style uses fill 0.
    xml.writeStartElement(QStringLiteral("fills"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    for (const char* pattern : {"none", "gray125"}) {
        xml.writeStartElement(QStringLiteral("fill"));
        xml.writeEmptyElement(QStringLiteral("patternFill"));
        xml.writeAttribute(QStringLiteral("patternType"), QLatin1String(pattern));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    // A single empty border, which every style uses.
    xml.writeStartElement(QStringLiteral("borders"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("border"));
    for (const char* side : {"left", "right", "top", "bottom", "diagonal"})
        xml.writeEmptyElement(QLatin1String(side));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cellStyleXfs"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEmptyElement(QStringLiteral("xf"));
    xml.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cellXfs"));
    // One xf per entry of m_formats, in the same order, so the s attribute of a cell indexes this
    // list directly.
    xml.writeAttribute(QStringLiteral("count"), QString::number(m_formats.size()));
    for (const Format& f : m_formats) {
        const int numberFormat = f.numberFormat().isEmpty()
                                     ? 0
                                     : kFirstCustomNumberFormat + int(codes.indexOf(f.numberFormat()));
        xml.writeEmptyElement(QStringLiteral("xf"));
        xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(numberFormat));
        xml.writeAttribute(QStringLiteral("fontId"), f.fontBold() ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        // applyNumberFormat and applyFont are set only when the style differs from the default in
        // that respect.
        if (numberFormat != 0)
            xml.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        if (f.fontBold())
            xml.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cellStyles"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEmptyElement(QStringLiteral("cellStyle"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
    xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
    xml.writeEndDocument();
    return part;
}

QByteArray Document::sharedStringsPart() const
{
    QByteArray part;
    QXmlStreamWriter xml(&part);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("sst"));
    xml.writeDefaultNamespace(kMainNs);
    // count is every use of a text cell, uniqueCount the number of distinct texts.
    xml.writeAttribute(QStringLiteral("count"), QString::number(m_stringUses));
    xml.writeAttribute(QStringLiteral("uniqueCount"), QString::number(m_strings.size()));
    for (const QString& text : m_strings) {
        xml.writeStartElement(QStringLiteral("si"));
        xml.writeStartElement(QStringLiteral("t"));
        // Leading or trailing blanks would be dropped by readers without this.
        if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        // writeCharacters escapes markup characters; the forbidden ones were already removed by
        // write.
        xml.writeCharacters(text);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return part;
}

bool Document::saveAs(QIODevice* device)
{
    if (m_saved) {
        m_error = QStringLiteral("the workbook was saved already");
        return false;
    }
    // Marked saved before anything can fail, so a failed save is not retried and write refuses
    // further cells.
    m_saved = true;
    // The last gathered row is still in memory and must go out before the open elements are
    // closed.
    flushRow();
    m_sheet->xml.writeEndDocument();
    if (m_sheet->xml.hasError() || !m_sheet->finish()) {
        m_error = QStringLiteral("the sheet could not be compressed");
        return false;
    }
    // The sizes of a plain entry are 32-bit here.
    if (m_sheet->plainSize() >= std::numeric_limits<quint32>::max()) {
        m_error = QStringLiteral("the sheet is too large for a workbook");
        return false;
    }

    QuaZip zip(device);
    // The device stays open after the archive is closed, so the path overload can still commit it.
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdCreate)) {
        m_error = QStringLiteral("the archive could not be created (%1)").arg(zip.getZipError());
        return false;
    }
    // Each small part is compressed by QuaZip itself; a part counts as written only if every byte
    // went in and the entry closed without a ZIP error.
    auto addPart = [&](const char* name, const QByteArray& data) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(QLatin1String(name))))
            return false;
        const bool written = file.write(data) == data.size();
        file.close();
        return written && file.getZipError() == ZIP_OK;
    };
    // Parts are written in this order and the first failure skips the rest.
    bool ok = addPart("[Content_Types].xml", contentTypesPart())
        && addPart("_rels/.rels", packageRelationsPart())
        && addPart("xl/workbook.xml", workbookPart())
        && addPart("xl/_rels/workbook.xml.rels", workbookRelationsPart())
        && addPart("xl/styles.xml", stylesPart())
        && addPart("xl/sharedStrings.xml", sharedStringsPart());
    if (ok) {
        // The sheet entry is opened in raw mode with its CRC and plain size supplied, because its
        // bytes were already deflated at level 1 while the rows were written.
        QuaZipNewInfo info{QString::fromLatin1(kSheetPart)};
        info.uncompressedSize = ulong(m_sheet->plainSize());
        QuaZipFile file(&zip);
        ok = file.open(QIODevice::WriteOnly, info, nullptr, m_sheet->crc(), Z_DEFLATED, 1, true);
        if (ok) {
            const QByteArray& data = m_sheet->compressed();
            ok = file.write(data) == data.size();
            file.close();
            ok = ok && file.getZipError() == ZIP_OK;
        }
    }
    zip.close();
    // The device's own message is preferred when it has one.
    if (!ok || zip.getZipError() != ZIP_OK) {
        m_error = device->errorString().isEmpty() ? QStringLiteral("the archive could not be written")
                                                  : device->errorString();
        return false;
    }
    return true;
}

bool Document::saveAs(const QString& path)
{
    FileReplacer out(path);
    if (!out.open()) {
        m_error = out.errorString();
        // Marked saved so the document cannot be saved again after a failed open, matching the
        // single-save rule of the device overload.
        m_saved = true;
        return false;
    }
    if (!saveAs(&out))
        return false; // the replacer keeps the old file
    // Only a successful commit puts the new file in place of the old one.
    if (!out.commit()) {
        m_error = out.errorString();
        return false;
    }
    return true;
}

} // namespace QXlsx
