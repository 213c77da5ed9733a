#ifndef SYNCLOGCOLLECTOR_H
#define SYNCLOGCOLLECTOR_H

#include "syncworker.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <functional>

// Finds the ticked logs of a transmitter's "Log" folder that are not stored yet. The tree
// lists only the folders the user opened, so the page hands over the check state of every
// row it lists (read on the GUI thread, quickly); the walk of the volume and the database
// check of each log the tree has not listed run on the import's thread: on a volume of
// a thousand logs they take longer than a frame.
class SyncLogCollector
{
public:
    // folder: the volume's "Log" folder; folderState: its check state. listed: the check
    // state of each listed row below it, by path as the folder's path plus the names down
    // to the row ("/"); a row that cannot be ticked (a stored log) is Unchecked.
    SyncLogCollector(const QString& folder = QString(), Qt::CheckState folderState = Qt::Unchecked,
                     const QHash<QString, Qt::CheckState>& listed = {});

    bool isEmpty() const { return m_folder.isEmpty() || m_folderState == Qt::Unchecked; }

    // The chosen logs in the folder's order (by name); rows not listed take the state of
    // their folder, and those are left out when `isStored` knows their date (a listed
    // row already says so). Symbolic links are not followed. Any thread.
    QVector<SyncWorker::Item> collect(const std::function<bool(const QDateTime&)>& isStored,
                                      const std::function<bool()>& aborted = {}) const;

private:
    void collectFolder(const QString& path, bool inheritChecked, const std::function<bool(const QDateTime&)>& isStored,
                       const std::function<bool()>& aborted, QVector<SyncWorker::Item>* out) const;

    QString m_folder;
    Qt::CheckState m_folderState = Qt::Unchecked;
    QHash<QString, Qt::CheckState> m_listed;
};

#endif // SYNCLOGCOLLECTOR_H
