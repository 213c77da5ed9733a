/*
 * Walks a volume's "Log" folder depth-first, in name order, and returns the ticked log files that
 * still need importing. Check states come from the rows the tree has listed. A path the tree never
 * listed inherits Checked or Unchecked from its folder, and only those inherited logs are tested
 * with the store callback. The abort callback is polled before each entry, so a long walk stops
 * early and returns what it has gathered so far.
 */
#include "synclogcollector.h"

#include "transmitterlogsmodel.h"

#include <QDir>
#include <QFileInfo>

SyncLogCollector::SyncLogCollector(const QString& folder, Qt::CheckState folderState,
                                   const QHash<QString, Qt::CheckState>& listed)
    : m_folder(folder)
    , m_folderState(folderState)
    , m_listed(listed)
{
}

QVector<SyncWorker::Item> SyncLogCollector::collect(const std::function<bool(const QDateTime&)>& isStored,
                                                    const std::function<bool()>& aborted) const
{
    QVector<SyncWorker::Item> items;
    // A collector with no folder, or with an unchecked folder, yields an empty list without
    // reading the disk.
    if (!isEmpty())
        collectFolder(m_folder, m_folderState == Qt::Checked, isStored, aborted, &items);
    return items;
}

void SyncLogCollector::collectFolder(const QString& path, bool inheritChecked,
                                     const std::function<bool(const QDateTime&)>& isStored,
                                     const std::function<bool()>& aborted, QVector<SyncWorker::Item>* out) const
{
    const QFileInfoList infos =
        QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& info : infos) {
        if (aborted && aborted())
            return;
        const QString key = path + QLatin1Char('/') + info.fileName();
        const auto row = m_listed.constFind(key);
        const bool listed = row != m_listed.constEnd();
        // A PartiallyChecked folder passes false down, so its unlisted children become Unchecked
        // and are skipped. An example is a log inside a day folder whose rows the tree never
        // loaded.
        const Qt::CheckState state = listed ? row.value() : (inheritChecked ? Qt::Checked : Qt::Unchecked);
        if (state == Qt::Unchecked)
            continue;
        if (info.isDir()) {
            collectFolder(key, state == Qt::Checked, isStored, aborted, out);
            continue;
        }
        // A file is collected only when its own state is fully Checked, its suffix is "log" in any
        // letter case, and it is not empty.
        if (state != Qt::Checked || info.suffix().compare(QLatin1String("log"), Qt::CaseInsensitive) != 0
            || info.size() == 0)
            continue;
        SyncWorker::Item item;
        item.path = key;
        item.dateTime = TransmitterLogsModel::logDateTime(key);
        // A listed row that could be ticked is not stored; the others are checked here as
        // the row would have been.
        if (!listed && isStored && isStored(item.dateTime))
            continue;
        out->append(item);
    }
}
