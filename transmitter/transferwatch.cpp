/*
 * A timer polls every kLookMs while a downloader is set. Each tick checks the stop flag, and every
 * kVolumeLookEvery-th tick also checks the volume. A lost volume is latched in m_lost, reported
 * once and aborts the download.
 */
#include "transferwatch.h"

#include "downloader.h"

TransferWatch::TransferWatch(const VolumePresence& volume, QObject* parent)
    : QObject(parent)
    , m_volume(volume)
{
    m_timer.setInterval(kLookMs);
    connect(&m_timer, &QTimer::timeout, this, &TransferWatch::look);
}

void TransferWatch::watch(AbstractDownloader* downloader)
{
    m_downloader = downloader;
    // Once m_lost is set, watch() never restarts the timer.
    if (downloader && !m_lost)
        m_timer.start();
    else
        m_timer.stop();
}

void TransferWatch::look()
{
    if (!m_downloader) {
        m_timer.stop();
        return;
    }
    if (m_isStopped && m_isStopped()) {
        m_downloader->abort();
        return;
    }
    // The flag costs nothing; the volume is read from the system's files.
    if (++m_looks % kVolumeLookEvery != 0 || !m_volume.isGone())
        return;
    m_lost = true;
    m_timer.stop();
    emit volumeLost();
    if (m_downloader)
        m_downloader->abort();
}
