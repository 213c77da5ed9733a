// Writes the seed corpora that the program's own writers can make (settings file, device
// configurations, stored blobs, layout documents, bus frames, definition files from the
// test definitions) and the hand-made ones of formats the program only reads (sensor
// telemetry frames, transmitter volumes), below the corpus folder given:
//   build-fuzz/fuzz/fuzz_seeds fuzz/corpus tests/devicelink/data/definitions
// Built with the fuzz targets; not a fuzz target itself.

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

#include "bteadeviceproxy.h"
#include "config.h"
#include "database.h"
#include "device.h"
#include "devicesettings.h"
#include "json_fs.h"
#include "kadrelresources.h"
#include "mainwindow.h"
#include "safecstring.h"
#include "serialworkerhooks.h"
#include "shellregistry.h"
#include "tavoframes.h"
#include "telemetrydatapackage.h"
#include "telemetryviews.h"

namespace {

// Every Qt message is dropped once main installs this handler, so the run prints only what fail
// reports.
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Corpus root, set from the first argument in main before any seed is written; seed puts each file
// in a subfolder of it named after its target.
QDir g_root;

// Prints the reason and ends the process with status 1, so no helper returns an error and no
// caller needs to check one.
void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_seeds: %s\n", what);
    std::exit(1);
}

// A file that will not open ends the run; once it is open, whatever readAll returns is used as it
// stands.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(qPrintable(QStringLiteral("cannot read ") + path));
    return file.readAll();
}

// Example: seed("config", "saved.jsn", bytes) writes root/config/saved.jsn, making the folder
// first and truncating any earlier seed of that name; a short write or a failed flush ends the
// run, so a partial seed never passes silently.
void seed(const char* target, const char* name, const QByteArray& bytes)
{
    const QString folder = g_root.filePath(QLatin1String(target));
    QFile file(QDir(folder).filePath(QLatin1String(name)));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size() || !file.flush())
        fail(qPrintable(QStringLiteral("cannot write ") + file.fileName()));
    file.close();
}

// Appends spaces up to a multiple of four bytes, e.g. 10 bytes become 12, so the 32-bit word loop
// in enciphered covers every byte.
QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append(' ');
    return bytes;
}

// A definition file as the definition tools write it: header, content enciphered from
// offset 16 in 128-byte blocks (a last block of one word stays plain).
QByteArray enciphered(const QByteArray& content)
{
    QByteArray body = padded(content);
    // Key number 7 is the same number written into the first header byte below.
    const uint32_t* key = BTEA_GetKey(7);
    // Each pass covers up to 128 bytes, which is 32 words, the size of the words array.
    for (int offset = 0; offset < body.size(); offset += 128) {
        // Example: a 136-byte body gives n = 32 at offset 0 and n = 2 at offset 128; a 132-byte
        // body gives n = 1 at offset 128, so the loop stops and that last word stays plain.
        const int n = qMin(128, body.size() - offset) / 4;
        if (n < 2)
            break;
        uint32_t words[32];
        // Words are read and written back little-endian, so the seed bytes do not depend on the
        // host's byte order.
        for (int i = 0; i < n; ++i)
            words[i] = qFromLittleEndian<quint32>(body.constData() + offset + 4 * i);
        btea(words, n, key);
        for (int i = 0; i < n; ++i)
            qToLittleEndian<quint32>(words[i], body.data() + offset + 4 * i);
    }
    // Sixteen zero bytes with only the first set to 7; the enciphered body starts right after, at
    // offset 16.
    QByteArray header(16, '\0');
    header[0] = 7;
    return header + body;
}

// --- settings file: Config::save of a few settings.
void configSeeds()
{
    // Config is a shared instance, so the values set here stay set for the rest of the process.
    Config* config = Config::getInstance();
    config->lastDir = QStringLiteral("/home/pilot/logs");
    config->exportDir = QStringLiteral("/home/pilot/export");
    config->language = QStringLiteral("cz");
    config->pngExportWidth = 1024;
    config->appSources = QStringList{QStringLiteral("a"), QStringLiteral("b c")};
    config->themeIndex = 1;
    config->modelId = 3;
    // A nonzero result counts as failure; the seed is then the file save itself wrote, read back
    // from settingsFile.
    if (config->save() != 0)
        fail("settings not written");
    seed("config", "saved.jsn", readFile(config->settingsFile()));
    seed("config", "empty-object.jsn", "{}");
}

// --- definitions: the fuzz target's flag and page bytes before each file.
void definitionSeeds(const QString& source)
{
    const QByteArray climber = readFile(QDir(source).filePath(QStringLiteral("Climber.json")));
    const QByteArray climb2 = readFile(QDir(source).filePath(QStringLiteral("Climb2.json")));
    // The same file under different two-byte prefixes reaches different paths of the definition
    // target.
    seed("definition", "climber-page1", QByteArray("\x00\x01", 2) + climber);
    seed("definition", "climber-page2-next", QByteArray("\x23\x01", 2) + climber);
    seed("definition", "climber-pagefile", QByteArray("\x15\x02", 2) + climber);
    seed("definition", "climb2", QByteArray("\x00\x01", 2) + climb2);
    seed("definition", "raw-enciphered", QByteArray("\x08\x01", 2) + enciphered(climber));
    // The plain variant builds by hand the layout enciphered makes: a 16-byte zero header, then
    // the padded content left unenciphered.
    seed("definition", "raw-plain", QByteArray("\x28\x01", 2) + QByteArray(16, '\0') + padded(climb2));
}

// --- device configurations: DeviceSettings::exportDevice of the fuzz target's device.
void deviceConfigSeeds(const QString& folder)
{
    // Parameters of sizes 1 to 4 with several kinds of spec, and one at address 65535, the top of
    // the 16-bit range.
    const QByteArray definition = R"({"Definitions": [
  {"Type": "Lang", "Data": ["en", "de"]},
  {"Type": "Params", "HW": [515, 516], "Protocol": [1, 2], "Name": "Fuzzer",
   "Data": [
     {"paramId": 1, "addr": 10, "size": 1, "spec": "RW"},
     {"paramId": 2, "addr": 11, "size": 2, "spec": "RW"},
     {"paramId": 3, "addr": 13, "size": 4, "spec": "RW"},
     {"paramId": 4, "addr": 17, "size": 4, "spec": "RWF"},
     {"paramId": 5, "addr": 21, "size": 1, "spec": "R"},
     {"paramId": 6, "addr": 22, "size": 2, "spec": "W"},
     {"paramId": 7, "addr": 24, "size": 3, "spec": "RWC"},
     {"paramId": 8, "addr": 65535, "size": 1, "spec": "RW"}]}
]})";
    QFile file(QDir(folder).filePath(QStringLiteral("Fuzzer.bin")));
    // Same layout as the raw-plain seed: a zero 16-byte header, then padded text; only a write
    // result of -1 is caught here.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(16, '\0') + padded(definition)) < 0)
        fail("definition not written");
    file.close();
    DeviceSettings::setDefinitionFolder(folder);
    DeviceSettings::setProgramLanguage(QStringLiteral("en"));
    // Name, versionHW and protocol take the Name and the first HW and Protocol values of the
    // definition above.
    Device dev;
    strcpy_safe(dev.name, sizeof(dev.name), "Fuzzer");
    dev.versionHW = 515;
    dev.protocol = 1;
    DeviceSettings model;
    if (model.loadDeviceSettings(&dev) != DeviceSettings::Ok)
        fail("definition not loaded");
    // Parameter i gets values[i % 8], so each of the eight parameters gets its own value; float
    // parameters get -12.75 instead.
    const int32_t values[] = {-3, 40000, -123456, 0, 7, 9, 0x123456, 255};
    // The loop ends at the first index for which getDeviceParam returns null.
    for (int i = 0; DevParamMap* p = model.getDeviceParam(i); ++i) {
        if (p->isFloat())
            p->setFloatValue(-12.75f);
        else
            p->setIntValue(values[i % 8]);
        p->flags |= ParamValid;
    }
    // exportDevice takes a char path, so the path is encoded with QFile::encodeName and decoded
    // the same way to read it back.
    const QByteArray out = QFile::encodeName(QDir(folder).filePath(QStringLiteral("out.jsn")));
    if (model.exportDevice(out.constData(), "My vario") != DeviceSettings::Ok)
        fail("device configuration not exported");
    const QByteArray exported = readFile(QFile::decodeName(out));
    seed("deviceconfig", "exported.jsn", exported);
    QByteArray other = exported;
    // If the export writes the protocol list in another form, replace finds nothing and this seed
    // equals exported.jsn.
    other.replace("\"Protocol\":[1,2]", "\"Protocol\":[9]");
    seed("deviceconfig", "other-device.jsn", other);
    // Hand-written configurations the exporter does not produce: an address above 16 bits, a
    // negative value, a lower-case type, single-element arrays and a float given as text.
    seed("deviceconfig", "wide-address.jsn",
         "{\"Type\":\"DevConfig\",\"HW\":515,\"Protocol\":1,\"Name\":\"x\",\"Data\":[[65546,1],[10,-128]]}");
    seed("deviceconfig", "float-text.jsn",
         "{\"Type\":\"devconfig\",\"HW\":[515],\"Protocol\":[1],\"Lang\":\"en\",\"Data\":[[17,3,\"3.25\"],[11,65535]]}");
}

// --- stored blobs: DatabaseManager::compressBlob of a native log and a file list.
void blobSeeds()
{
    TelemetryDataPackage package;
    TelemetrySensor sensor(0x0001A401u, QStringLiteral("Vario"));
    TelemetryVar var(1, QStringLiteral("Altitude"), QStringLiteral("m"));
    for (int i = 0; i < 20; ++i)
        var.addItem(TelemetryItem(1, 1, 100 + i * 7, long(i) * 200), true);
    sensor.addVariable(var, false);
    package.getData()->append(sensor);
    package.getMessages()->add(TelemetryMessage(0x0001A401u, 400, QStringLiteral("Thermal")));
    package.setMaxTimestamp(19 * 200);
    seed("dbblob", "log", DatabaseManager::compressBlob(package.exportData()));
    seed("dbblob", "file-list", DatabaseManager::compressBlob("Config/Config.jsn\nModels/one.bin\n"));
    seed("dbblob", "empty", DatabaseManager::compressBlob(QByteArray()));
    // The fuzz target's other form: an odd byte, a declared length, then the content.
    seed("dbblob", "short-length", QByteArray("\x01\x00\x00\x00\x03", 5) + package.exportData());
    seed("dbblob", "long-length", QByteArray("\x01\x00\x10\x00\x00", 5) + "a\nb\n");
}

// --- layout documents: MainWindow::saveJson after documents with data windows.
void layoutSeeds(const QString& layoutCorpus)
{
    // Resources, the serial worker and the views are set up before MainWindow is built.
    initKadrelResources();
    installSerialWorker();
    registerTelemetryViews(ShellRegistry::instance());
    MainWindow window;
    if (!window.isInitialised())
        fail("main window not built");
    // Three documents: the built-in default, a hand-written one with data windows, and split.jsn
    // from the layout corpus, which must already exist there.
    const QByteArray documents[] = {
        readFile(QStringLiteral(":/Data/Resources/defaultLayout.jsn")),
        "{\"Main-Container\":{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Graph\"}]},\"Container\":["
        "{\"Width\":300,\"Height\":200,\"X\":10,\"Y\":20,\"Container-Data\":{\"Type\":\"Container\","
        "\"Vertical\":1,\"Items\":[{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Sensors\"}]},"
        "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Radar\",\"Zoom\":3}]}]}},"
        "{\"Width\":99999,\"Height\":-5,\"X\":-40000,\"Y\":7,\"Container-Data\":{\"Type\":\"Container\","
        "\"Items\":[{\"Type\":\"Graph\"}]}}]}",
        readFile(QDir(layoutCorpus).filePath(QStringLiteral("split.jsn"))),
    };
    const char* names[] = {"default.jsn", "data-windows.jsn", "split.jsn"};
    // The count of 3 matches both documents and names.
    for (int i = 0; i < 3; ++i) {
        QByteArray copy = documents[i];
        QBuffer in(&copy);
        Json json;
        json.Parse(ReadChunk, nullptr, &in);
        if (window.loadJson(json) != ERR_OK)
            fail("layout document not loaded");
        // Objects that loadJson scheduled for deletion are deleted before the layout is saved.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QBuffer out;
        Json writer;
        writer.openFile(WriteBuffer, &out);
        window.saveJson(writer, false);
        // The writer's error is checked once, after saveJson has finished.
        if (writer.getError() != ERR_OK)
            fail("layout document not written");
        // The seed is the saved form, not the input document.
        seed("layoutdocument", names[i], out.data());
    }
    // Written as is, without loading it into the window.
    seed("layoutdocument", "refused.jsn", "{\"Main-Container\":{\"Type\":\"Graph\"},\"Container\":[{}]}");
}

// --- bus frames: device frames closed with the program's CRC, and a bus-master write.
QByteArray deviceFrame(const QByteArray& body)
{
    // Three header bytes, the body, then two CRC bytes that appendFrameCrc adds after the first
    // body.size() + 3 bytes; the length byte counts all of them, e.g. an 8-byte body gives 13.
    uchar frame[kMaxFrameLength + 1];
    frame[0] = kStartDeviceFrame;
    frame[1] = kFrameTypeSingle;
    frame[2] = uchar(body.size() + 5);
    memcpy(frame + 3, body.constData(), size_t(body.size()));
    appendFrameCrc(frame, body.size() + 3);
    return QByteArray(reinterpret_cast<const char*>(frame), body.size() + 5);
}

void frameSeeds()
{
    QByteArray ident = QByteArray::fromHex("0040161144A40003020100") + QByteArray("CLIMBER\0\0\0\0\0", 12)
                       + QByteArray::fromHex("0A03");
    const QByteArray telemetry = QByteArray::fromHex("013A08") + QByteArray::fromHex("9F4701A4010011642031");
    const QByteArray read = QByteArray::fromHex("02570700100200AB");
    // Odd first byte, then [length][body] chunks, the framed mode that fuzz_tavoframes wraps into
    // frames itself.
    seed("tavoframes", "framed", QByteArray(1, '\x01') + char(ident.size()) + ident + char(telemetry.size())
                                     + telemetry + char(read.size()) + read);
    // Even first byte, the raw-stream mode: whole frames with two loose bytes between the first
    // two.
    QByteArray stream(1, '\x00');
    stream += deviceFrame(ident) + QByteArray::fromHex("00FF") + deviceFrame(telemetry) + deviceFrame(read);
    uint16_t channels[kMaxChannels];
    // Example axis values: i = 0 gives -32768, i = 4 gives -768.
    for (int i = 0; i < kMaxChannels; ++i)
        channels[i] = channelFromAxis(i * 8000 - 32768);
    const uchar request[] = {0x03, 'W', 0x03, 0x10, 0x00, 0x02};
    uchar write[kMaxBusWrite];
    // Composed as tick in fuzz_tavoframes does with its joystick flag set, eight channels; a
    // result of zero or less ends the run.
    const int length = composeBusFrame(write, sizeof(write), channels, 8, request, sizeof(request));
    if (length <= 0)
        fail("bus frame not composed");
    stream += QByteArray(reinterpret_cast<const char*>(write), length);
    seed("tavoframes", "stream", stream);
}

// --- sensor telemetry records: [n][8 bytes receive time][n frame bytes].
QByteArray telemetryFrame(int kind, quint32 id, const QByteArray& payload)
{
    QByteArray f;
    f.append(char(0x7E));
    f.append(char(0x9F));
    // The kind goes into the top two bits and payload size plus 6 into the low six, e.g. kind 1
    // with a 12-byte payload gives 0x40 | 18 = 0x52; sizes above 63 wrap.
    f.append(char((kind << 6) | ((payload.size() + 6) & 0x3F)));
    char idBytes[4];
    qToLittleEndian<quint32>(id, idBytes);
    f.append(idBytes, 4);
    f.append('\0');
    f += payload;
    f.append(char(0x31));
    return f;
}

QByteArray record(qint64 time, const QByteArray& frame)
{
    // The size byte holds the frame length modulo 256, then the time follows as 8 little-endian
    // bytes.
    QByteArray bytes(1, char(frame.size()));
    char stamp[8];
    qToLittleEndian<qint64>(time, stamp);
    return bytes + QByteArray(stamp, 8) + frame;
}

void telemetrySeeds()
{
    const quint32 plain = 0x0001A401u;
    const QByteArray text = telemetryFrame(0, plain, QByteArray::fromHex("0142") + "Alt" + "m");
    const QByteArray values = telemetryFrame(1, plain, QByteArray::fromHex("1164202C15CD5B07400114A5"));
    const QByteArray message = telemetryFrame(2, plain, QByteArray::fromHex("0145") + "Hello");
    const qint64 t0 = 1700000000000;
    // Records 20 apart in time; the values frame appears twice.
    seed("tavotelemetry", "recording", QByteArray(1, '\x01') + record(t0, text) + record(t0 + 20, values)
                                           + record(t0 + 40, message) + record(t0 + 60, values));
    seed("tavotelemetry", "bulk", QByteArray(1, '\x02') + record(t0, values) + record(t0 + 5, text));
    seed("tavotelemetry", "scrambled", QByteArray(1, '\x05')
                                           + record(t0, telemetryFrame(1, 0x0002B201u, QByteArray::fromHex("116420"))));
}

// --- transmitter volumes: configuration, mount table, disks (see fuzz_transmitter.cpp).
void transmitterSeeds()
{
    // Parts are joined with this separator line, in the order configuration, mount table, then
    // disks.
    const QByteArray sep = "\n===\n";
    const QByteArray config = "{\"version\": \"4.27\", \"hw\": 673, \"name\": \"my radio\"}";
    const QByteArray mounts = "sysfs /sys sysfs rw 0 0\n/dev/sdb1 @/vol vfat rw 0 0\n"
                              "/dev/sdc @/vol2 vfat rw 0 0\n/dev/sdba1 @/vol vfat rw 0 0\n";
    const QByteArray disk = QByteArray("b\x01" "1\n\x01ZEVI    \n\x01" "Corvo Flash     \n");
    const QByteArray other = QByteArray("c\x01" "1\n\x01ZEVI\n\x01" "Corvo Flash\n");
    seed("transmitter", "one-volume", config + sep + mounts + sep + disk + sep + other);
    seed("transmitter", "escaped", "{\"version\":\"1\",\"hw\":8}" + sep + "/dev/sdd1 @/v\\157l ext4 rw 0 0\n" + sep
                                       + QByteArray("d\x01" "1\x01zevi\x01" "CORVO FLASH"));
    seed("transmitter", "not-removable", config + sep + mounts + sep + QByteArray("b\x01" "0\n\x01ZEVI\x01" "Corvo Flash"));
    seed("transmitter", "config-only", "{\"version\": 4, \"hw\": \"673\"}");
}

} // namespace

// Qt's platform plugin keeps its screens until the process ends; the tool looks for no
// leaks.
extern "C" const char* __asan_default_options()
{
    // Turns off leak checking for the whole process.
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    // Exactly two arguments: the corpus folder and the test definitions folder.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder> <test definitions folder>\n");
        return 2;
    }
    qInstallMessageHandler(dropMessages);
    // Set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        fail("no temporary folder");
    // Set before QApplication is built, so Qt's standard data location on Unix resolves inside the
    // temporary folder, removed when home goes out of scope.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    g_root = QDir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(Config::configLocation()))
        fail("no data folder");
    // A settings file exists before any seed function runs.
    QFile settings(QDir(Config::configLocation()).filePath(QStringLiteral("config.jsn")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("{\"AutoUpdate\":0}") < 0)
        fail("settings not written");
    settings.close();

    // deviceConfigSeeds writes its definition and export into the temporary folder, not the
    // corpus.
    definitionSeeds(QString::fromLocal8Bit(argv[2]));
    deviceConfigSeeds(home.path());
    blobSeeds();
    frameSeeds();
    telemetrySeeds();
    transmitterSeeds();
    layoutSeeds(g_root.filePath(QStringLiteral("layout")));
    configSeeds();
    return 0;
}
