#include "logpacker.h"

#include <QThread>

#include <atomic>
#include <memory>

#include "database.h"
#include "workwait.h"

QByteArray LogPacker::packOne(const TelemetryDataPackage& package)
{
    return DatabaseManager::compressBlob(package.exportData());
}

bool LogPacker::pack(QWidget* parent, const QString& label, const QVector<TelemetryDataPackage>& packages,
                     QVector<QByteArray>* blobs)
{
    blobs->clear();
    struct Shared
    {
        std::atomic<bool> cancelled{false};
        std::atomic<int> done{0};
        QVector<QByteArray> blobs;
    };
    auto shared = std::make_shared<Shared>();
    // The packages' data are shared with the caller's, not copied; nothing changes them
    // while the window waits.
    const QVector<TelemetryDataPackage> copies = packages;
    std::unique_ptr<QThread> thread(QThread::create([shared, copies] {
        for (const TelemetryDataPackage& package : copies) {
            if (shared->cancelled)
                return;
            shared->blobs.append(packOne(package));
            ++shared->done;
        }
    }));
    {
        WorkWait wait(parent, label);
        const int count = packages.size();
        if (count > 1)
            wait.setProgress([shared, count] { return shared->done * 100 / count; });
        wait.setCancel([shared] { shared->cancelled = true; });
        QThread* running = thread.get();
        wait.setDone([running] { return running->isFinished(); });
        QObject::connect(running, &QThread::finished, &wait, &WorkWait::finish);
        thread->start();
        wait.exec();
    }
    // Left early only when the application quits.
    if (!thread->isFinished())
        shared->cancelled = true;
    thread->wait();
    if (shared->cancelled || shared->blobs.size() != packages.size())
        return false;
    *blobs = shared->blobs;
    return true;
}
