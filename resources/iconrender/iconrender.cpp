// Build-time tool: renders the program's SVG drawings into the pictures the resource tree
// carries, and writes the .qrc file that lists them.
//
//   kadrel_iconrender <list> <svg folder> <output folder> <qrc file> <resource prefix>
//
// The list has one picture a line, "<resource name> <svg source> <size>" (see
// resources/icons/icons.txt); '#' starts a comment line.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSize>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>
#include <QVector>

#include <cstdio>
#include <cstdlib>

namespace {

// One line of the list. name is both the output file name and the resource alias, and source is
// relative to the SVG folder.
struct Entry
{
    QString name;
    QString source;
    QVector<QSize> sizes; // empty: the SVG is shipped as it is
};

// Never returns: callers such as readList go on to use fields that exist only when the check
// before the call passed.
void fail(const QString& message)
{
    std::fprintf(stderr, "kadrel_iconrender: %s\n", qPrintable(message));
    std::exit(1);
}

// Leaves a file with the same content untouched, so that an unchanged picture does not
// rebuild the resource tree.
bool writeFile(const QString& path, const QByteArray& data)
{
    // If the file is missing or cannot be read, the comparison is skipped and the file is written.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data)
        return true;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

// "N" for a square picture or "WxH".
QSize parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    // "16x16x2" has three parts and is rejected. An empty or non-numeric part fails toInt, so
    // "x32" and "" are rejected too.
    if (parts.size() > 2)
        return QSize();
    bool okW = false;
    bool okH = true;
    const int w = parts.at(0).toInt(&okW);
    const int h = parts.size() == 2 ? parts.at(1).toInt(&okH) : w;
    // Both sides must lie in 1..1024. "48" gives 48x48, "32x16" gives 32x16.
    if (!okW || !okH || w < 1 || h < 1 || w > 1024 || h > 1024)
        return QSize();
    return QSize(w, h);
}

QVector<Entry> readList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(path));
    QVector<Entry> entries;
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        // lineNumber counts every line, including blank and '#' lines, so error messages point at
        // the real line of the list.
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Runs of spaces count as one separator, but tabs do not separate fields.
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 3)
            fail(QStringLiteral("%1:%2: expected name, source and size").arg(path).arg(lineNumber));
        Entry entry{fields.at(0), fields.at(1), {}};
        // The word "copy" instead of a size leaves sizes empty. Otherwise "16,32,256" yields three
        // sizes, and one bad size stops the tool.
        if (fields.at(2) != QLatin1String("copy")) {
            for (const QString& size : fields.at(2).split(QLatin1Char(','))) {
                const QSize parsed = parseSize(size);
                if (!parsed.isValid())
                    fail(QStringLiteral("%1:%2: bad size %3").arg(path).arg(lineNumber).arg(size));
                entry.sizes.append(parsed);
            }
        }
        const bool ico = entry.name.endsWith(QLatin1String(".ico"));
        const bool svg = entry.name.endsWith(QLatin1String(".svg"));
        // A ".svg" name must use "copy", and any other name must have sizes. Only ".ico" may carry
        // more than one size, so "a.png a.svg 16,32" fails, while "a.ico a.svg 16,32" passes.
        if (svg != entry.sizes.isEmpty() || (!ico && entry.sizes.size() > 1))
            fail(QStringLiteral("%1:%2: size does not fit the name %3").arg(path).arg(lineNumber).arg(entry.name));
        entries.append(entry);
    }
    return entries;
}

QImage render(QSvgRenderer& renderer, const QSize& size)
{
    // Painting goes into a premultiplied image cleared to transparent, then the result is
    // converted to straight alpha for encoding.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The drawing is rendered into the whole target rectangle.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray pngData(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        fail(QStringLiteral("cannot encode a PNG"));
    return data;
}

void putLe16(QByteArray& out, int value)
{
    // Low byte first: 0x1234 is appended as 0x34 then 0x12.
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void putLe32(QByteArray& out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// A Windows icon file whose images are stored as PNG, one per size.
QByteArray icoData(const QVector<QImage>& images)
{
    QVector<QByteArray> pngs;
    for (const QImage& image : images)
        pngs.append(pngData(image));
    QByteArray out;
    putLe16(out, 0); // reserved
    putLe16(out, 1); // icon
    putLe16(out, images.size());
    // The 6-byte header and one 16-byte directory entry per image come first. With two images the
    // first PNG starts at 38, and the second starts at 38 plus the first PNG's length.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const QSize size = images.at(i).size();
        // The format stores widths and heights of 256 or more as 0.
        out.append(char(size.width() >= 256 ? 0 : size.width()));
        out.append(char(size.height() >= 256 ? 0 : size.height()));
        out.append(char(0)); // no palette
        out.append(char(0));
        putLe16(out, 1);  // planes
        putLe16(out, 32); // bits per pixel
        putLe32(out, quint32(pngs.at(i).size()));
        putLe32(out, offset);
        offset += quint32(pngs.at(i).size());
    }
    // PNG data follows the directory in the same order as its entries, which keeps each stored
    // offset correct.
    for (const QByteArray& png : pngs)
        out.append(png);
    return out;
}

QString xmlEscaped(const QString& text)
{
    // Used for the prefix, the alias and the path, which all go into attribute values or element
    // text of the .qrc file.
    return text.toHtmlEscaped();
}

} // namespace

int main(int argc, char** argv)
{
    // The drawings hold no text, so rendering them needs no application object and no screen.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // argv[0] is the program itself, so five arguments make six entries.
    if (args.size() != 6)
        fail(QStringLiteral("usage: kadrel_iconrender <list> <svg folder> <output folder> <qrc file> <prefix>"));
    const QString listPath = args.at(1);
    const QDir sourceDir(args.at(2));
    const QString outputPath = args.at(3);
    const QString qrcPath = args.at(4);
    const QString prefix = args.at(5);

    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(outputPath))
        fail(QStringLiteral("cannot create %1").arg(outputPath));
    const QDir outputDir(outputPath);

    QStringList qrcFiles;
    const QVector<Entry> entries = readList(listPath);
    for (const Entry& entry : entries) {
        const QString source = sourceDir.filePath(entry.source);
        const QString target = outputDir.filePath(entry.name);
        // "copy" entries are passed through byte for byte, without checking that the file is a
        // drawing.
        if (entry.sizes.isEmpty()) {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly) || !writeFile(target, in.readAll()))
                fail(QStringLiteral("cannot copy %1 to %2").arg(source, target));
            qrcFiles << entry.name;
            continue;
        }
        QSvgRenderer renderer(source);
        if (!renderer.isValid())
            fail(QStringLiteral("cannot read the drawing %1").arg(source));
        if (entry.name.endsWith(QLatin1String(".ico"))) {
            QVector<QImage> images;
            for (const QSize& size : entry.sizes)
                images.append(render(renderer, size));
            if (!writeFile(target, icoData(images)))
                fail(QStringLiteral("cannot write %1").arg(target));
            qrcFiles << entry.name;
            continue;
        }
        // readList has already ensured that a non-ico entry has exactly one size.
        const QSize size = entry.sizes.first();
        if (!writeFile(target, pngData(render(renderer, size))))
            fail(QStringLiteral("cannot write %1").arg(target));
        qrcFiles << entry.name;
        // QIcon picks the "@2x" file by itself on a high-density screen.
        if (entry.name.endsWith(QLatin1String(".png")) && size.width() == size.height() && size.width() <= 64) {
            const QString twin = entry.name.chopped(4) + QStringLiteral("@2x.png");
            if (!writeFile(outputDir.filePath(twin), pngData(render(renderer, size * 2))))
                fail(QStringLiteral("cannot write %1").arg(twin));
            qrcFiles << twin;
        }
    }

    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n";
    qrc += "    <qresource prefix=\"" + xmlEscaped(prefix).toUtf8() + "\">\n";
    // Files are listed in the order of the list, each twin right after its picture. The path is
    // absolute, so the .qrc file works from any folder.
    for (const QString& name : qrcFiles) {
        qrc += "        <file alias=\"" + xmlEscaped(name).toUtf8() + "\">"
               + xmlEscaped(outputDir.absoluteFilePath(name)).toUtf8() + "</file>\n";
    }
    qrc += "    </qresource>\n</RCC>\n";
    // Also written through writeFile, so an unchanged list leaves the .qrc file untouched.
    if (!writeFile(qrcPath, qrc))
        fail(QStringLiteral("cannot write %1").arg(qrcPath));
    return 0;
}
