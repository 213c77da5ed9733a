#ifndef DEFINITIONFOLDER_H
#define DEFINITIONFOLDER_H

// A temporary "Devices" folder for the definition tests: definition sources (JSON text,
// from tests/devicelink/data/definitions or written inline) become "<name>.bin" files,
// plain (key index 0) or enciphered with the program's key (index 7).

#include "bteadeviceproxy.h"
#include "device.h"
#include "devicesettings.h"
#include "safecstring.h"
#include "teafixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct DefinitionFolder
{
    QTemporaryDir dir;
    // The definition folder: the temporary folder itself, or its sub-folder "Devices"
    // (nested), so that a name with ".." in it still lands inside the temporary folder.
    QString devices;
    bool enciphered = true;

    explicit DefinitionFolder(bool nested = false)
        : devices(nested ? dir.filePath(QStringLiteral("Devices")) : dir.path())
    {
        QDir().mkpath(devices);
        DeviceSettings::setDefinitionFolder(devices);
    }
    ~DefinitionFolder() { DeviceSettings::setDefinitionFolder(QString()); }

    bool put(const QString& name, const QByteArray& json)
    {
        return putRaw(name, TeaFixture::makeFile(TeaFixture::padToWords(json), enciphered ? 7 : 0,
                                                 enciphered ? BTEA_GetKey(7) : nullptr));
    }

    bool putRaw(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(devices).filePath(name + ".bin"));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    bool putFixture(const QString& name)
    {
        QFile source(QStringLiteral(KADREL_TEST_DATA "/definitions/") + name + ".json");
        return source.open(QIODevice::ReadOnly) && put(name, source.readAll());
    }
};

inline Device testDevice(const char* name = "Climber", uint16_t hw = 515, uint8_t protocol = 1)
{
    Device dev;
    dev.id = 0x0042A411;
    strcpy_safe(dev.name, sizeof(dev.name), name);
    dev.versionHW = hw;
    dev.protocol = protocol;
    dev.versionL = 0x0A;
    dev.versionH = 0x03;
    dev.state = Connected;
    return dev;
}

#endif // DEFINITIONFOLDER_H
