#include "zmllogloader.h"

#include "sensordata.h"
#include "sensors.h"
#include "telemetrydatapackage.h"

#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace {

struct Attribute
{
    int param;
    QString name;
    QString units;
};

// One "dataStorage" element as read, taken over once the document proved well-formed.
struct Storage
{
    QString idText;
    QString name;
    std::vector<Attribute> attributes;
    QStringList entities;
};

// Tokens between two looks at a request to stop and two progress reports.
constexpr qint64 kTokensPerCheck = 4096;

bool isParam(int param)
{
    return param > 0 && param <= 255;
}


} // namespace

ZMLLogLoader::ZMLLogLoader(QIODevice* device)
    : LogFileLoader(device)
{
}

bool ZMLLogLoader::loadLog(TelemetryDataPackage* package)
{
    m_package = package;
    if (!m_device || !m_device->isOpen() || !m_device->isReadable())
        return false;

    QXmlStreamReader xml(m_device);
    // Names are matched as written, prefix included, as a document without namespace
    // processing has them.
    xml.setNamespaceProcessing(false);
    std::vector<Storage> storages;
    std::vector<std::pair<size_t, int>> open; // storage index and element depth
    int depth = 0;
    for (qint64 tokens = 0; !xml.atEnd(); ++tokens) {
        if (tokens % kTokensPerCheck == 0) {
            if (isCancelled())
                return false;
            reportConsumed(m_device->pos());
        }
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty() && open.back().second == depth)
                open.pop_back();
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringRef name = xml.qualifiedName();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (depth > 1 && name == QLatin1String("dataStorage")) {
            Storage storage;
            storage.idText = attributes.value(QLatin1String("dataStorageID")).toString();
            storage.name = attributes.value(QLatin1String("name")).toString();
            storages.push_back(std::move(storage));
            open.emplace_back(storages.size() - 1, depth);
        } else if (!open.empty() && name == QLatin1String("attrDescription")) {
            storages[open.back().first].attributes.push_back(
                {attributes.value(QLatin1String("attrID")).toInt(),
                 attributes.value(QLatin1String("name")).toString(),
                 attributes.value(QLatin1String("units")).toString()});
        } else if (!open.empty() && name == QLatin1String("entity")) {
            storages[open.back().first].entities.append(
                attributes.value(QLatin1String("plainData")).toString());
        }
    }
    // A document cut short is refused like any other that is not well-formed: XML has
    // no records of its own to keep the whole ones of.
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        setProblem(QStringLiteral("the XML document ends early"));
        return false;
    }
    if (xml.hasError()) {
        setProblem(QStringLiteral("it is not well-formed XML: ") + xml.errorString());
        return false;
    }
    if (storages.empty()) {
        setProblem(QStringLiteral("it has no \"dataStorage\" element"));
        return false;
    }

    // A native log holds one sensor per id and one parameter per number: storages of one
    // id are joined under the first, and the first description of a number wins. Names
    // and units are trimmed as a native log's fields are, and keep every character: only
    // a native log written from them is limited to its code page.
    QHash<quint32, int> sensorIndex;
    for (const Storage& storage : storages) {
        const QByteArray idBytes = storage.idText.toUtf8();
        const quint32 id = parseSensorId(idBytes.constData(), idBytes.constData() + idBytes.size());
        auto found = sensorIndex.constFind(id);
        int index;
        if (found == sensorIndex.constEnd()) {
            const QString name = storage.name.trimmed();
            package->getData()->append(TelemetrySensor(id, name.isEmpty() ? QStringLiteral("-") : name));
            index = package->getData()->size() - 1;
            sensorIndex.insert(id, index);
        } else {
            index = found.value();
        }
        for (const Attribute& attribute : storage.attributes) {
            // Number 0 names the sensor, and numbers are 8-bit wherever they are kept.
            if (!isParam(attribute.param))
                continue;
            TelemetrySensor& sensor = (*package->getData())[index];
            if (sensor.getVar(attribute.param))
                continue;
            const QString label = attribute.name.trimmed();
            const QString units = attribute.units.trimmed();
            TelemetryVar var(attribute.param, label, units);
            SensorData row;
            if (findDefaults(m_defaults, id, attribute.param, &row)) {
                uchar type = 0;
                const uchar unitIndex = GetConvertType(units, row.unitConversion, &type);
                var.setConvertIndex(type, unitIndex);
            } else {
                row.id = id;
                row.param = quint8(attribute.param);
                row.label = label;
                row.unit = var.getUnit();
                addDefaults(m_defaults, row);
            }
            sensor.addVariable(var, false);
        }
        for (const QString& plainData : storage.entities) {
            QStringList fields = plainData.split(QLatin1Char(';'));
            if (fields.size() <= 2)
                continue;
            fields.insert(1, storage.idText);
            parseLineParams(fields);
        }
    }
    return true;
}
