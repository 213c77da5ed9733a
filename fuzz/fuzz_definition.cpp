// Fuzz target of the definition loaders: the input becomes "<name>.bin" files of a
// definition folder and goes through DeviceSettings::loadAllSettings and
// loadDeviceSettings, as the configuration windows and the raw parameter table load
// them; the loaded model then answers everything the windows ask of it. Any input must
// load or fail cleanly, and a failed load leaves an empty model.
//
// Input: a flag byte, a page byte, then the rest.
//   flags bit 3 set: the rest is the whole file, header included;
//   else the rest, padded to whole words, is the content of two files: one plain (key
//     index flags & 7, 7 read as 0) and one enciphered (key index 7). Both must load to
//     the same model, and the enciphered content read back through the file view must
//     be the content again.
//   bit 4: the page comes from a page file (the content, plain) instead of the device's;
//   bit 5: a second load moves to the next page without a full reload.
//
//   fuzz_definition -max_len=16384 fuzz/corpus/definition

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bteadeviceproxy.h"
#include "device.h"
#include "devicesettings.h"
#include "safecstring.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        abort();
}

QString g_folder;

void writeFile(const char* name, const QByteArray& bytes)
{
    QFile file(QDir(g_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".bin")));
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
    file.close();
}

Device device(const char* name)
{
    Device dev;
    dev.id = 0x0042A411;
    strcpy_safe(dev.name, sizeof(dev.name), name);
    dev.versionHW = 515;
    dev.protocol = 1;
    dev.versionL = 0x0A;
    dev.versionH = 0x03;
    dev.state = Connected;
    return dev;
}

QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append(' ');
    return bytes;
}

// A definition file: the header with the key index, then the content, enciphered block
// by block from offset 16 when the index is 7 (a last block of one word stays plain).
QByteArray makeFile(const QByteArray& content, uint8_t keyIndex)
{
    QByteArray body = content;
    if (const uint32_t* key = BTEA_GetKey(keyIndex)) {
        for (int offset = 0; offset < body.size(); offset += BTEADeviceProxy::kBlockSize) {
            const int n = qMin(BTEADeviceProxy::kBlockSize, body.size() - offset) / 4;
            if (n < 2)
                break;
            uint32_t words[BTEADeviceProxy::kBlockSize / 4];
            for (int i = 0; i < n; ++i) {
                const auto* b = reinterpret_cast<const unsigned char*>(body.constData() + offset + 4 * i);
                words[i] = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
            }
            btea(words, n, key);
            for (int i = 0; i < 4 * n; ++i)
                body[offset + i] = char((words[i / 4] >> (8 * (i % 4))) & 0xFF);
        }
    }
    QByteArray header(BTEADeviceProxy::kHeaderSize, '\0');
    header[0] = char(keyIndex);
    return header + body;
}

// Everything the configuration windows then ask of the model.
void exercise(DeviceSettings& model)
{
    model.getDeviceParamByAddr(0);
    model.updateParamMapIndexes();
    for (int i = 0; DevParamMap* p = model.getDeviceParam(i); ++i) {
        check(p->size >= 1 && p->size <= 4);
        check(model.getParamById(p->paramId) != nullptr);
        int index = -2;
        check(model.getDeviceParamByAddr(p->addr, &index) && index >= 0);
    }
    for (int i = 0; GuiParam* item = model.getGuiParam(i); ++i) {
        model.isGuiItemVisible(item);
        model.isGuiItemReadOnly(item);
        model.parseExpr(item->text);
        model.parseExpr(item->showIf);
        if (item->itemType == ItemList) {
            int count = -1;
            short* values = nullptr;
            const char** keys = model.getListbox(item->list.listId, &count, &values);
            for (int k = 0; keys && k < count; ++k)
                check(keys[k] != nullptr);
        }
        if (item->itemType == ItemCommand || item->itemType == ItemInput)
            model.getCommandById(item->itemType == ItemCommand ? item->command.commandId : item->input.commandId);
    }
    for (int elapsed : {0, 20, 1000, 30000, -5})
        model.refreshGuiParams(elapsed);
    model.setParamsRefreshable(400, true);
    model.refreshGuiParams(400);
    DeviceSettings copy = model;
    copy.reset();
}

bool sameText(const String& a, const String& b)
{
    return a.length() == b.length() && std::memcmp(a.c_str(), b.c_str(), a.length()) == 0;
}

// The tables and identity a load gives, compared field by field.
bool sameModel(const DeviceSettings& a, const DeviceSettings& b)
{
    if (a.hwId != b.hwId || a.protocol != b.protocol || a.requiredMajor != b.requiredMajor
        || a.requiredMinor != b.requiredMinor || a.pageId != b.pageId || a.errorLine != b.errorLine
        || a.loadedFlags != b.loadedFlags || !sameText(a.name, b.name)
        || std::memcmp(a.language, b.language, sizeof(a.language)) != 0
        || std::memcmp(a.fallbackLanguage, b.fallbackLanguage, sizeof(a.fallbackLanguage)) != 0
        || a.params.count() != b.params.count() || a.lists.count() != b.lists.count()
        || a.hiddenRules.count() != b.hiddenRules.count() || a.commands.count() != b.commands.count()
        || a.guiParams.count() != b.guiParams.count() || a.compatibleHw.count() != b.compatibleHw.count()
        || a.compatibleProtocols.count() != b.compatibleProtocols.count())
        return false;
    for (uint16_t i = 0; i < a.params.count(); ++i) {
        const DevParamMap& p = *a.params.at(i);
        const DevParamMap& q = *b.params.at(i);
        if (p.paramId != q.paramId || p.addr != q.addr || p.size != q.size || p.flags != q.flags
            || p.flags2 != q.flags2 || p.desc != q.desc)
            return false;
    }
    for (uint16_t i = 0; i < a.lists.count(); ++i) {
        const DevList& p = *a.lists.at(i);
        const DevList& q = *b.lists.at(i);
        if (p.id != q.id || p.keys.count() != q.keys.count() || p.values.count() != q.values.count())
            return false;
        for (uint16_t k = 0; k < p.keys.count(); ++k) {
            if (!sameText(*p.keys.at(k), *q.keys.at(k)))
                return false;
        }
    }
    for (uint16_t i = 0; i < a.guiParams.count(); ++i) {
        const GuiParam& p = *a.guiParams.at(i);
        const GuiParam& q = *b.guiParams.at(i);
        if (p.itemType != q.itemType || !sameText(p.text, q.text) || !sameText(p.showIf, q.showIf)
            || std::memcmp(p.data, q.data, sizeof(p.data)) != 0)
            return false;
    }
    for (uint16_t i = 0; i < a.commands.count(); ++i) {
        if (a.commands.at(i)->addr != b.commands.at(i)->addr || a.commands.at(i)->value != b.commands.at(i)->value)
            return false;
    }
    return true;
}

// A failed load leaves nothing of the definition behind.
void checkResult(int result, const DeviceSettings& model)
{
    check(result == DeviceSettings::Ok || result == DeviceSettings::BadItem || result == DeviceSettings::MissingKey
          || result == DeviceSettings::NotOpened || result == DeviceSettings::NotForDevice
          || result == DeviceSettings::ParseFailed);
    if (result != DeviceSettings::Ok)
        check(model.params.isEmpty() && model.guiParams.isEmpty() && model.lists.isEmpty()
              && model.commands.isEmpty() && model.hiddenRules.isEmpty() && model.loadedFlags == 0);
}

struct Loads
{
    DeviceSettings all;
    DeviceSettings properties;
    int allResult = -1;
    int propertiesResult = -1;
    int nextResult = -1;
};

void load(Loads& loads, const char* name, uint8_t page, bool pageFile, bool nextPage)
{
    const Device dev = device(name);
    const char* file = pageFile ? "Pages" : nullptr;
    loads.allResult = loads.all.loadAllSettings(&dev, page, file, true);
    checkResult(loads.allResult, loads.all);
    if (loads.allResult == DeviceSettings::Ok)
        check(loads.all.loadedFlags & DeviceSettings::LoadedPage);
    exercise(loads.all);
    if (nextPage) {
        loads.nextResult = loads.all.loadAllSettings(&dev, uint8_t(page + 1), file, false);
        checkResult(loads.nextResult, loads.all);
        exercise(loads.all);
    }
    loads.propertiesResult = loads.properties.loadDeviceSettings(&dev);
    checkResult(loads.propertiesResult, loads.properties);
    check(loads.properties.guiParams.isEmpty());
    exercise(loads.properties);
}

// The enciphered content read back through the file view is the content again.
void checkView(const QByteArray& content)
{
    QBuffer buffer;
    buffer.setData(makeFile(content, 7));
    BTEADeviceProxy proxy(&buffer);
    check(proxy.open(QIODevice::ReadOnly));
    QByteArray back;
    char chunk[16384];
    for (;;) {
        const qint64 n = proxy.read(chunk, sizeof(chunk));
        check(n >= 0);
        if (n == 0)
            break;
        back.append(chunk, int(n));
    }
    check(back == content);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessages);
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app)
    static QTemporaryDir* dir = new QTemporaryDir;
    check(dir->isValid());
    g_folder = dir->path();
    DeviceSettings::setDefinitionFolder(g_folder);
    DeviceSettings::setProgramLanguage(QStringLiteral("en"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 18)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t page = data[1];
    const bool pageFile = flags & 0x10;
    const bool nextPage = flags & 0x20;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 2, int(size) - 2);

    if (flags & 0x08) {
        writeFile("Raw", rest);
        writeFile("Pages", rest);
        Loads raw;
        load(raw, "Raw", page, pageFile, nextPage);
        return 0;
    }

    const QByteArray content = padded(rest);
    writeFile("Plain", makeFile(content, uint8_t((flags & 7) % 7)));
    writeFile("Cipher", makeFile(content, 7));
    writeFile("Pages", makeFile(content, 0));
    Loads plain;
    Loads cipher;
    load(plain, "Plain", page, pageFile, nextPage);
    load(cipher, "Cipher", page, pageFile, nextPage);
    check(plain.allResult == cipher.allResult && plain.nextResult == cipher.nextResult
          && plain.propertiesResult == cipher.propertiesResult);
    check(sameModel(plain.all, cipher.all) && sameModel(plain.properties, cipher.properties));
    checkView(content);
    return 0;
}
