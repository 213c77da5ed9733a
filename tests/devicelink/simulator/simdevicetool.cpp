// One simulated device on its own, for walking through the real program by hand: the
// device sits behind a fake USB adapter (a link that the program opens as its port) and is
// pulled out and plugged in again by commands read from the standard input.
//
//     kadrel_simdevice bus|taska|trakon|sensor [updates.sqlite]
//     kadrel_simdevice tuner <Devices folder>
//
// It prints "adapter <path>" and then takes one command a line:
//     unplug              pulls the device out (the link goes, the line hangs up)
//     plug                plugs it in again under the same adapter name
//     unplug-after N      pulls it out after N more answers of a transfer (track items,
//                         card sectors, firmware packets)
//     own-battery         the GPS logger keeps its speed while it is out
//     quit
// For the sensor it writes the firmware database it expects to the path given (the
// program's "updates.sqlite"), with one version for it. The tuner is a bus device with a
// configuration page (a list, numbers, a text); its definition "Tuner.bin" goes into the
// folder given, the "Devices" folder beside the program.

#include "busdevicesim.h"
#include "qxtboxsim.h"
#include "qxtcardimage.h"
#include "simframes.h"
#include "teafixture.h"
#include "trakonsim.h"
#include "tunerdevice.h"
#include "updatesensorsim.h"
#include "updatesfixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

QByteArray dataRecord(uint32_t sensor, uint16_t raw, uint32_t time)
{
    const QByteArray frame = SimFrames::dataFrame(sensor, SimFrames::dataValue(1, 1, raw));
    return QxtCardBuilder::record(0xA0, frame.mid(1), time);
}

QxtCardImage card()
{
    constexpr uint32_t kSensor = 0x0001A401;
    QxtCardBuilder builder;
    builder.addLabelSector(kSensor, {{0, "Vario", "", -1}, {1, "Altitude", "m", -1}});
    QByteArray longer;
    uint32_t time = 1000;
    while (longer.size() < 40 * 512)
        longer += dataRecord(kSensor, uint16_t(0x2000 | (longer.size() & 0xFF)), time += 100);
    for (const auto& entry : {qMakePair(QByteArray("FLIGHT01.QXD"), dataRecord(kSensor, 0x2064, 1000)),
                              qMakePair(QByteArray("LONG.QXD"), longer)}) {
        QxtCardBuilder::Item item;
        item.name = entry.first;
        item.content = entry.second;
        item.dateTime = QxtCardBuilder::fatDateTime(QDateTime(QDate(2026, 5, 17), QTime(14, 33, 42)));
        builder.addItem(4, item);
    }
    return builder.build();
}

int usage()
{
    std::fprintf(stderr, "usage: kadrel_simdevice bus|taska|trakon|sensor [updates.sqlite]\n"
                         "       kadrel_simdevice tuner <Devices folder>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return usage();
    const QString kind = args.at(1);

    std::unique_ptr<PtyDevice> device;
    std::function<void(int)> unplugAfter;
    std::function<void()> ownBattery;
    if (kind == QLatin1String("bus")) {
        auto* sim = new BusDeviceSimulator;
        sim->setTelemetryFrames({SimFrames::textFrame(0x0001A401, 0, "Vario", ""),
                                 SimFrames::textFrame(0x0001A401, 1, "Altitude", "m"),
                                 SimFrames::dataFrame(0x0001A401, SimFrames::dataValue(1, 1, 0x2064))});
        device.reset(sim);
    } else if (kind == QLatin1String("tuner")) {
        if (args.size() < 3)
            return usage();
        // A plain definition file (key index 0), which any build reads.
        const QByteArray file = TeaFixture::makeFile(TeaFixture::padToWords(TunerDevice::definition()), 0, nullptr);
        QFile out(QDir(args.at(2)).filePath(QStringLiteral("Tuner.bin")));
        if (!QDir().mkpath(args.at(2)) || !out.open(QIODevice::WriteOnly) || out.write(file) != file.size()
            || !out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        auto* sim = new BusDeviceSimulator;
        sim->setIdentity(TunerDevice::identity());
        TunerDevice::fillMemory(*sim);
        device.reset(sim);
    } else if (kind == QLatin1String("taska")) {
        auto* sim = new QxtBoxSimulator;
        sim->setCard(card());
        unplugAfter = [sim](int n) { sim->setUnplugAfterSectorAnswers(n); };
        device.reset(sim);
    } else if (kind == QLatin1String("trakon")) {
        auto* sim = new TrakonSimulator;
        sim->setTracks({TrakonSimulator::flightTrack(1, 40), TrakonSimulator::flightTrack(2, 600)});
        unplugAfter = [sim](int n) { sim->setUnplugAfterItems(n); };
        ownBattery = [sim] { sim->setOwnBattery(true); };
        device.reset(sim);
    } else if (kind == QLatin1String("sensor")) {
        if (args.size() < 3)
            return usage();
        const QByteArray image = UpdateSensorSimulator::makeImage(40, 700, 1);
        FirmwareRow row;
        row.hwId = 0x0101;
        row.swId = 0x0312;
        row.variant = 1;
        row.name = QStringLiteral("Vario");
        row.data = image;
        row.descEn = QStringLiteral("Simulated firmware");
        if (!writeUpdatesDb(args.at(2), {row})) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(2)));
            return 1;
        }
        auto* sim = new UpdateSensorSimulator;
        sim->setEcho(true); // the adapter's single-wire line
        sim->setExpectedImage(image);
        unplugAfter = [sim](int n) { sim->setUnplugAfterPackets(n); };
        device.reset(sim);
    } else {
        return usage();
    }

    if (!device->start()) {
        std::fprintf(stderr, "no simulated device: %s\n", qPrintable(device->errorString()));
        return 1;
    }
    QTextStream out(stdout);
    out << "adapter " << device->adapterName() << Qt::endl;

    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString& command = words.first();
        if (command == QLatin1String("quit"))
            break;
        if (command == QLatin1String("unplug")) {
            device->unplug();
            out << "unplugged" << Qt::endl;
        } else if (command == QLatin1String("plug")) {
            out << (device->plugBackIn() ? "plugged in " + device->portName() : "failed: " + device->errorString())
                << Qt::endl;
        } else if (command == QLatin1String("own-battery") && ownBattery) {
            ownBattery();
            out << "own battery" << Qt::endl;
        } else if (command == QLatin1String("unplug-after") && words.size() == 2 && unplugAfter) {
            unplugAfter(words.at(1).toInt());
            out << "armed" << Qt::endl;
        } else {
            out << "unknown command" << Qt::endl;
        }
    }
    device->stop();
    return 0;
}
