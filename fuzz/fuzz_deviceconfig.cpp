// Fuzz target of the device configuration import: the input is a DevConfig file given to
// DeviceSettings::importDevice of a model loaded from a small definition (parameters of
// every width, a float, read-only and write-only ones), as the configuration window
// imports one. A refused file changes nothing; an imported one changes only values it
// marks for writing, and exported again and imported into a fresh model gives the same
// values.
//   fuzz_deviceconfig fuzz/corpus/deviceconfig

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdlib>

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

// Plain definition file (key index 0): the header, then the content in whole words.
const char kDefinition[] = R"({"Definitions": [
  {"Type": "Lang", "Data": ["en", "de"]},
  {"Type": "Params", "HW": [515, 516], "Protocol": [1, 2], "Name": "Fuzzer",
   "Data": [
     {"paramId": 1, "addr": 10, "size": 1, "spec": "RW", "desc": "byte"},
     {"paramId": 2, "addr": 11, "size": 2, "spec": "RW", "desc": "word"},
     {"paramId": 3, "addr": 13, "size": 4, "spec": "RW", "desc": "long"},
     {"paramId": 4, "addr": 17, "size": 4, "spec": "RWF", "desc": "float"},
     {"paramId": 5, "addr": 21, "size": 1, "spec": "R", "desc": "read only"},
     {"paramId": 6, "addr": 22, "size": 2, "spec": "W", "desc": "write only"},
     {"paramId": 7, "addr": 24, "size": 3, "spec": "RWC", "desc": "three"},
     {"paramId": 8, "addr": 65535, "size": 1, "spec": "RW", "desc": "last"}]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "Lang": "en", "Name": "Main", "pageId": 1,
   "Data": [{"itemType": "int", "paramId": 1, "min": -128, "max": 127, "text": "Byte"}]}
]})";

QString g_folder;
QByteArray g_input;
QByteArray g_export;
DeviceSettings* g_base = nullptr;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
    file.close();
}

// Value bits a parameter holds; a float that is not finite counts as any other such.
bool sameValue(const DevParamMap& a, const DevParamMap& b)
{
    if (a.isFloat() && !std::isfinite(a.floatValue()))
        return b.isFloat() && !std::isfinite(b.floatValue());
    return a.value == b.value;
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
    QByteArray content(kDefinition);
    while (content.size() % 4 != 0)
        content.append(' ');
    writeFile(QDir(g_folder).filePath(QStringLiteral("Fuzzer.bin")), QByteArray(16, '\0') + content);
    g_input = QFile::encodeName(QDir(g_folder).filePath(QStringLiteral("input.jsn")));
    g_export = QFile::encodeName(QDir(g_folder).filePath(QStringLiteral("export.jsn")));

    Device dev;
    dev.id = 0x0042A411;
    strcpy_safe(dev.name, sizeof(dev.name), "Fuzzer");
    dev.versionHW = 515;
    dev.protocol = 1;
    dev.versionL = 1;
    dev.versionH = 2;
    dev.state = Connected;
    g_base = new DeviceSettings;
    check(g_base->loadAllSettings(&dev, 1, nullptr, true) == DeviceSettings::Ok);
    check(g_base->params.count() == 8);
    // Values as read from the device, so that any change shows.
    for (int i = 0; DevParamMap* p = g_base->getDeviceParam(i); ++i) {
        p->setIntValue(int32_t(0x5A5A5A5Au ^ uint32_t(i * 0x01010101)));
        if (p->size == 3)
            p->value &= 0xFFFFFFu;
        p->flags |= ParamValid;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    writeFile(QFile::decodeName(g_input), QByteArray(reinterpret_cast<const char*>(data), int(size)));

    DeviceSettings model = *g_base;
    const int result = model.importDevice(g_input.constData());
    check(result == DeviceSettings::Ok || result == DeviceSettings::NotOpened || result == DeviceSettings::ParseFailed
          || result == DeviceSettings::NotForDevice || result == DeviceSettings::NoIdentity);
    check(model.params.count() == g_base->params.count());
    for (int i = 0; DevParamMap* p = model.getDeviceParam(i); ++i) {
        const DevParamMap& before = *g_base->getDeviceParam(i);
        check(p->paramId == before.paramId && p->addr == before.addr && p->size == before.size);
        if (result != DeviceSettings::Ok || !(p->flags & ParamWritePending)) {
            // Refused whole, or not named by the file: untouched.
            check(p->value == before.value && p->flags == before.flags);
        } else {
            check(p->flags == (before.flags | ParamWritePending));
            // A value is stored in its width.
            if (!p->isFloat() && p->size < 3)
                check((p->value >> (8 * p->size)) == 0);
        }
    }
    if (result != DeviceSettings::Ok)
        return 0;

    // What was imported, exported as device values and imported again, is the same.
    for (int i = 0; DevParamMap* p = model.getDeviceParam(i); ++i)
        p->flags |= ParamValid;
    check(model.exportDevice(g_export.constData(), "Fuzzer") == DeviceSettings::Ok);
    DeviceSettings again = *g_base;
    check(again.importDevice(g_export.constData()) == DeviceSettings::Ok);
    for (int i = 0; DevParamMap* p = again.getDeviceParam(i); ++i) {
        const DevParamMap& exported = *model.getDeviceParam(i);
        if ((p->flags & (ParamRead | ParamWrite)) == (ParamRead | ParamWrite))
            check((p->flags & ParamWritePending) && sameValue(*p, exported));
        else
            check(p->value == g_base->getDeviceParam(i)->value && !(p->flags & ParamWritePending));
    }
    return 0;
}
