#ifndef PROGTABS_H
#define PROGTABS_H

#include <QByteArray>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

class QThread;

// The sensor firmware database, downloaded by the update checker into the data folder.
extern const char* const DEV_UPDATE_FILE;

// One firmware image offered for the connected sensor.
struct DeviceUpdate
{
    quint16 hwId = 0;
    quint16 swId = 0; // binary-coded decimal, major in the high byte
    qint32 variant = 0;
    QString name;
    QString description; // in the user's language, else English
    QByteArray data;     // the image, empty until getData() loads it
};

// Reader of the firmware database "updates.sqlite" (table "files"). The database is only
// ever opened read-only.
//
// The static operations serve the GUI thread: the connection "Updater" belongs to the
// thread that first asks for it. An instance lives with the firmware updater in the
// serial worker's thread and reads through a connection of its own (registered in the
// thread of its first query and removed by the destructor, which must run in that
// thread), so that no connection is ever used from two threads.
class CProgTabs
{
    Q_DECLARE_TR_FUNCTIONS(CProgTabs)

public:
    CProgTabs();
    ~CProgTabs();
    CProgTabs(const CProgTabs&) = delete;
    CProgTabs& operator=(const CProgTabs&) = delete;

    // Full native path of the database in the per-user data folder.
    static QString getUpdFileLocation();
    static bool databaseExists();
    // The connection "Updater" (registered here when missing, not opened); an invalid
    // database when the file does not exist, or when the connection belongs to another
    // thread.
    static QSqlDatabase getDatabase();
    // Closes the connection "Updater" when it is open in the calling thread, then removes
    // the file; the result tells whether the file was removed.
    static bool deleteDatabase();

    // Loads the list for a sensor's hardware id; 0 (no sensor) empties it. True when the
    // list was read (it may be empty). A missing, unreadable or incomplete database gives
    // false and is deleted.
    bool setCurrentHwId(quint16 hwId);
    quint16 currentHwId() const { return m_currentHwId; }
    // The file was replaced by a new download: the next setCurrentHwId reads it anew,
    // also for the same sensor. The list on show stays as it is until then.
    void databaseReplaced() { m_replaced = true; }
    bool isReplaced() const { return m_replaced; }
    int count() const { return m_updates.size(); }

    // The i-th row, null outside the list.
    const DeviceUpdate* getUpdateAt(int i) const;
    // "1. <name> Version  3.12", one line per row in list order.
    QStringList getAvailableUpdateStrings() const;
    // Descriptions of the images of that hardware id and variant up to and including
    // that version, newest first; empty without a database.
    QStringList getDescriptionList(unsigned short hwId, unsigned short swId, int variant);
    // The image of row i: its length with `data` at its bytes (kept in the row and valid
    // until the list changes), or 0 with `data` null when there is none.
    int getData(int i, const unsigned char*& data);

private:
    // This instance's open connection, opened on the current file when `reopen`; an
    // invalid database when the file is missing or cannot be opened.
    QSqlDatabase openConnection(bool reopen);
    void closeConnection();
    // This instance's connection when it is open in the calling thread, else invalid.
    QSqlDatabase connection() const;

    QVector<DeviceUpdate> m_updates;
    quint16 m_currentHwId = 0;
    bool m_replaced = false;
    QString m_connectionName;
    bool m_registered = false;
    QThread* m_thread = nullptr; // where the connection was registered
};

#endif // PROGTABS_H
