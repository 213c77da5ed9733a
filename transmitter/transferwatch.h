#ifndef TRANSFERWATCH_H
#define TRANSFERWATCH_H

#include "volumepresence.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class AbstractDownloader;

// Ends a download onto the transmitter volume soon after the volume goes. A transfer only
// ends by itself once its file has arrived, and a volume pulled out while a file is open on
// it takes the rest of the body into the detached volume meanwhile; between files a job
// looks at the volume itself. While a downloader is watched, the volume is looked at
// (presence and identity, VolumePresence::isGone) every 250 ms and the job's own stop flag,
// when given, every 50 ms (it costs nothing); the first look that finds either aborts the
// transfer. Runs in the thread of the downloader's event loop.
class TransferWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLookMs = 50;
    static constexpr int kVolumeLookEvery = 5;

    explicit TransferWatch(const VolumePresence& volume, QObject* parent = nullptr);

    // Looked at every 50 ms while a transfer is watched: true aborts it.
    void setStopFlag(std::function<bool()> isStopped) { m_isStopped = std::move(isStopped); }
    // Watches this downloader's transfers from now on (nullptr: none); the looks run while
    // a downloader is watched and the volume was not found gone.
    void watch(AbstractDownloader* downloader);
    // The volume was found gone while a transfer was watched.
    bool isLost() const { return m_lost; }

signals:
    // The volume went: emitted once, before the transfer is aborted (a receiver may
    // delete the downloader).
    void volumeLost();

private:
    void look();

    VolumePresence m_volume;
    QTimer m_timer;
    QPointer<AbstractDownloader> m_downloader;
    std::function<bool()> m_isStopped;
    int m_looks = 0;
    bool m_lost = false;
};

#endif // TRANSFERWATCH_H
