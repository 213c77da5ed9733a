#ifndef UPDATEWORKER_H
#define UPDATEWORKER_H

#include "abstractfileworker.h"
#include "filesystem.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

class VolumeFolders;

// Brings the chosen files of an update onto the transmitter volume, one at a time: a file
// already there with the catalogue's digest and size is left alone; any other is
// downloaded (up to three attempts) into a staging file beside its target, checked against
// the catalogue's digest and size, and only then moved over the target in one step. A
// failed or cut download never changes or deletes an installed file. Files the user passed
// over after an error are kept by name for the finish report. A transmitter pulled out ends
// the job with one message; nothing is written into the folder its volume leaves behind.
class UpdateWorker : public AbstractFileWorker
{
    Q_OBJECT

public:
    enum ErrorType
    {
        FatalError = 0,
        ItemError = 1
    };
    Q_ENUM(ErrorType)

    static constexpr int kAttempts = 3;
    static constexpr const char* kStagingSuffix = ".zknew";

    UpdateWorker(const QString& root, const QVector<File>& files);
    ~UpdateWorker() override;

    // Time without data after which one transfer is given up.
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }
    // Destinations that were not written because the user chose Ignore (read after the
    // job has ended).
    QStringList skippedFiles() const { return m_skipped; }
    // The fatal error of a job that stopped because the transmitter was pulled out.
    static QString lostMessage();
    QString volumeLostMessage() const override { return lostMessage(); }

signals:
    void error(UpdateWorker::ErrorType error, QString message);

protected:
    void startWorker() override;

private:
    ItemResult processFile(int index);
    // One download attempt into `staging`; empty on success, else the failure's text.
    // `local`: the file could not be created or written (the disk, not the network).
    // `lost`: the volume went during the transfer, which was then given up. What the
    // attempt wrote is removed through `folders`.
    QString downloadOnce(const File& file, const QString& staging, const VolumeFolders* folders, bool* local,
                         bool* lost);
    // Reports the pulled-out transmitter; the job ends.
    ItemResult lost();

    const QString m_root;
    const QVector<File> m_files;
    QStringList m_skipped;
    QString m_message;
    int m_stallTimeoutMs = 10000;
};
Q_DECLARE_METATYPE(UpdateWorker::ErrorType)

#endif // UPDATEWORKER_H
