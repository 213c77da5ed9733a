// DevConfig files: the settings of a configured bus device saved as address-value pairs
// and loaded back into a model, whose loaded values are then marked for writing.
//
//   {"Type":"DevConfig","HW":[...],"Protocol":[...],"Name":"...","Data":[[addr,value],...]}
//
// A float parameter's pair carries a third element, the float as decimal text, so that
// the fraction survives; readers that know only pairs take the truncated integer.

#include "devicesettings.h"
#include "filereplacer.h"

#include "json_fs.h"

#include <QBuffer>
#include <QFile>
#include <QString>

#include <cmath>

namespace {

using Members = Vector<JsonKeyValue*>;
using Elements = Vector<JsonValue*>;

// The exported integer of a parameter: its value by size when valid, else 0.
int32_t exportedValue(const DevParamMap& param)
{
    return (param.flags & ParamValid) ? param.intValue() : 0;
}

bool exportsFloatText(const DevParamMap& param)
{
    return param.isFloat() && param.size == 4 && (param.flags & ParamValid)
           && std::isfinite(param.floatValue());
}

} // namespace

int DeviceSettings::exportDevice(const char* fileName, const char* deviceName)
{
    if (compatibleProtocols.isEmpty() || compatibleHw.isEmpty())
        return NoDefinition;
    if (!fileName || !*fileName)
        return NotOpened;

    FileReplacer out(QString::fromLocal8Bit(fileName));
    if (!out.open())
        return NotOpened;

    // The document is built in memory and the file replaced in one step, so that a
    // failed export never leaves a truncated file behind.
    QBuffer buffer;
    Json json;
    json.openFile(WriteBuffer, &buffer);
    json.openObject();
    json.openObjectVar("Type");
    json.addString("DevConfig");
    json.closeObjectVar();
    json.openObjectVar("HW");
    json.openArray();
    for (const uint16_t hw : compatibleHw)
        json.addInt(hw);
    json.closeArray();
    json.closeObjectVar();
    json.openObjectVar("Protocol");
    json.openArray();
    for (const uint8_t number : compatibleProtocols)
        json.addInt(number);
    json.closeArray();
    json.closeObjectVar();
    json.openObjectVar("Name");
    json.addString(deviceName ? deviceName : "");
    json.closeObjectVar();
    json.openObjectVar("Data");
    json.openArray();
    for (const DevParamMap& param : params) {
        if ((param.flags & (ParamRead | ParamWrite)) != (ParamRead | ParamWrite))
            continue;
        json.openArray();
        json.addInt(param.addr);
        json.addInt(exportedValue(param));
        if (exportsFloatText(param))
            json.addString(QByteArray::number(double(param.floatValue()), 'g', 9).constData());
        json.closeArray();
    }
    json.closeArray();
    json.closeObjectVar();
    json.closeObject();
    if (json.closeFile() != ERR_OK)
        return WriteFailed;

    const QByteArray& bytes = buffer.data();
    if (out.write(bytes) != bytes.size() || !out.commit())
        return WriteFailed;
    return Ok;
}

int DeviceSettings::importDevice(const char* fileName)
{
    if (!fileName || !*fileName)
        return NotOpened;
    QFile file(QString::fromLocal8Bit(fileName));
    Json json;
    const ErrorCode code = json.Parse(ReadChunk, nullptr, &file);
    if (code == ERR_NO_DEVICE)
        return NotOpened;
    if (code != ERR_OK)
        return ParseFailed;
    Members* root = json.getRoot()->getObject();
    if (!root)
        return ParseFailed;
    const String* type = Json::findString("Type", root);
    if (!type || qstricmp(type->c_str(), "DevConfig") != 0)
        return NotForDevice;
    if (checkDevice(this, root, false) != Ok)
        return NoIdentity;
    Elements* data = Json::findArray("Data", root);
    if (!data)
        return NotForDevice;

    // Every element must be a pair of integers, with a 16-bit bus address and a value
    // that fits its parameter, before anything is changed: a file with a malformed
    // "Data" is refused whole (an address of 65546 must not write address 10).
    for (uint16_t i = 0; i < data->count(); ++i) {
        Elements* pair = Json::findArray(i, data);
        if (!pair || !Json::findInt(0, pair) || !Json::findInt(1, pair))
            return NotForDevice;
        const int32_t addr = *Json::findInt(0, pair);
        if (addr < 0 || addr > 0xFFFF)
            return NotForDevice;
        const DevParamMap* param = getDeviceParamByAddr(uint16_t(addr));
        if (param && !param->isFloat() && param->size >= 1 && param->size < 4) {
            // Exported values are sign-extended; either reading of the bytes is taken.
            const int64_t value = *Json::findInt(1, pair);
            const int bits = 8 * param->size;
            if (value < -(int64_t(1) << (bits - 1)) || value > (int64_t(1) << bits) - 1)
                return NotForDevice;
        }
    }

    for (uint16_t i = 0; i < data->count(); ++i) {
        Elements* pair = Json::findArray(i, data);
        const int32_t addr = *Json::findInt(0, pair);
        const int32_t value = *Json::findInt(1, pair);
        DevParamMap* param = getDeviceParamByAddr(uint16_t(addr));
        if (!param)
            continue;
        if (param->isFloat()) {
            float f = float(value);
            if (const String* text = Json::findString(2, pair)) {
                bool ok = false;
                const float exact = QByteArray(text->c_str()).toFloat(&ok);
                // A hand-edited integer wins over a text it no longer matches.
                if (ok && truncateFloat(exact) == value)
                    f = exact;
            }
            param->setFloatValue(f);
        } else {
            param->setIntValue(value);
        }
        param->flags |= ParamWritePending;
    }
    return Ok;
}
