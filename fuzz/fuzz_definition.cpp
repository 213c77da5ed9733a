// Fuzz target of the definition-file reader: the enciphered-file view and the definition
// loader with everything the configuration windows then ask of the model. Any input must
// load or fail cleanly; enciphering and reading back must give the input again.
//   fuzz_definition fuzz/corpus/definition

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

#include "bteadeviceproxy.h"
#include "devicesettings.h"
#include "json.h"
#include "json_fs.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

int parse(DeviceSettings& model, const QByteArray& file, bool properties)
{
    QBuffer buffer;
    buffer.setData(file);
    BTEADeviceProxy proxy(&buffer);
    Json json;
    return json.Parse(ReadChunk, properties ? DeviceSettings::LoadPropertiesCallback : DeviceSettings::LoadCallback,
                      &proxy, &model);
}

void exercise(DeviceSettings& model)
{
    model.getDeviceParamByAddr(0);
    model.updateParamMapIndexes();
    for (int i = 0; DevParamMap* p = model.getDeviceParam(i); ++i) {
        if (model.getParamById(p->paramId) == nullptr)
            abort();
        int index = -2;
        if (!model.getDeviceParamByAddr(p->addr, &index) || index < 0)
            abort();
    }
    for (int i = 0; GuiParam* item = model.getGuiParam(i); ++i) {
        model.isGuiItemVisible(item);
        model.isGuiItemReadOnly(item);
        model.parseExpr(item->text);
        if (item->itemType == ItemList) {
            int count = -1;
            short* values = nullptr;
            const char** keys = model.getListbox(item->list.listId, &count, &values);
            for (int k = 0; keys && k < count; ++k) {
                if (!keys[k])
                    abort();
            }
        }
        if (item->itemType == ItemCommand)
            model.getCommandById(item->command.commandId);
    }
    for (int elapsed : {0, 20, 1000, 30000, -5})
        model.refreshGuiParams(elapsed);
    model.setParamsRefreshable(400, true);
    model.refreshGuiParams(400);
    DeviceSettings copy = model;
    copy.reset();
}

QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append(' ');
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(dropMessages), true);
    Q_UNUSED(quiet)
    if (size > 1 << 18)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    // The input as a whole file, header included.
    {
        DeviceSettings model;
        model.hwId = 515;
        model.protocol = 1;
        model.pageId = 1;
        parse(model, bytes, false);
        exercise(model);
    }

    // The input as the content of a plain file: the loaders see every byte.
    const QByteArray content = padded(bytes);
    const QByteArray plainFile = QByteArray(16, '\0') + content;
    for (bool properties : {false, true}) {
        DeviceSettings model;
        model.hwId = 515;
        model.protocol = 1;
        model.pageId = 1;
        model.deviceMajor = 3;
        parse(model, plainFile, properties);
        exercise(model);
    }

    // Enciphered and read back through the view: the content comes back unchanged.
    QByteArray cipher = content;
    const uint32_t* key = BTEA_GetKey(7);
    for (int offset = 0; offset < cipher.size(); offset += 128) {
        const int n = qMin(128, cipher.size() - offset) / 4;
        if (n < 2)
            break;
        uint32_t words[32];
        for (int i = 0; i < n; ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(cipher.constData() + offset + 4 * i);
            words[i] = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        }
        btea(words, n, key);
        for (int i = 0; i < 4 * n; ++i)
            cipher[offset + i] = char((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    }
    QBuffer buffer;
    buffer.setData(QByteArray(1, '\x07') + QByteArray(15, '\0') + cipher);
    BTEADeviceProxy proxy(&buffer);
    if (!proxy.open(QIODevice::ReadOnly))
        abort();
    QByteArray back;
    char chunk[16384];
    for (;;) {
        const qint64 n = proxy.read(chunk, sizeof(chunk));
        if (n < 0)
            abort();
        if (n == 0)
            break;
        back.append(chunk, int(n));
    }
    if (back != content)
        abort();
    return 0;
}
