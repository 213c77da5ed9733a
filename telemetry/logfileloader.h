#ifndef LOGFILELOADER_H
#define LOGFILELOADER_H

class QIODevice;
class TelemetryDataPackage;

// Base of the telemetry log readers: fills a package from a device it does not own.
// A device that is not open for reading is opened read-only as text; the reader closes
// it when done.
class LogFileLoader
{
public:
    explicit LogFileLoader(QIODevice* device);
    virtual ~LogFileLoader();
    LogFileLoader(const LogFileLoader&) = delete;
    LogFileLoader& operator=(const LogFileLoader&) = delete;

    virtual bool loadLog(TelemetryDataPackage* package) = 0;

protected:
    QIODevice* m_device;
    TelemetryDataPackage* m_package = nullptr;
};

#endif // LOGFILELOADER_H
