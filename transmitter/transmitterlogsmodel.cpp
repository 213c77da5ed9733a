/*
 * Presents the transmitter's log folders as a checkable file tree whose third column holds a
 * chosen model. Rows are registered in newModelRows as they arrive: each file row gets an
 * unguessed choice (-1) in m_choice and a locked flag (empty or already in the database) in
 * m_locked, both keyed by the row's column-0 persistent index. The model choice is guessed lazily
 * from the log's first line through positionForName, which may append a proposed model shared by
 * later logs. data() turns folder and file names into dates and times, and flags() removes the
 * check box from locked logs. The proxy filter lets the root path and the folders above it pass.
 */
#include "transmitterlogsmodel.h"

#include "config.h"
#include "database.h"
#include "datetime.h"
#include "kadrelresources.h"
#include "transmitterlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kTimeFormat = QStringLiteral("hh-mm-ss'.log'");

QDate dayOf(const QString& folderName)
{
    // The length is checked first so that only exact yyyyMMdd names parse.
    if (folderName.size() != 8)
        return QDate();
    return QDate::fromString(folderName, kDayFormat);
}

QTime timeOf(const QString& fileName)
{
    // "hh-mm-ss.log" is 12 characters; for example, "09-15-30.log" gives 09:15:30.
    if (fileName.size() != 12)
        return QTime();
    return QTime::fromString(fileName, kTimeFormat);
}

} // namespace

TransmitterLogsModel::TransmitterLogsModel(QObject* parent)
    : CheckableFileSystemModel(parent)
{
    setNameFilters({QStringLiteral("*.log")});
    // Files that do not match the filter are hidden rather than shown disabled.
    setNameFilterDisables(false);
    if (!Config::isDatabaseReady() || !Config::db())
        qCCritical(lcTransmitter, "Database not initialized!");
    else
        m_models = Config::db()->getModels();
    // The sort is stable, so models with names equal apart from case keep their database order.
    std::stable_sort(m_models.begin(), m_models.end(), [](const ModelData& a, const ModelData& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    initKadrelResources();
    m_logIcon = QIcon(QStringLiteral(":/Icons/Program/Resources/chart16x16.png"));
    QFile layout(QStringLiteral(":/Data/Resources/defaultLayout.jsn"));
    // The default layout is given to every proposed model that positionForName appends.
    if (layout.open(QIODevice::ReadOnly))
        m_defaultLayout = layout.readAll();
    // Each arriving row is registered once, so later painting and flags never touch the disk or
    // the database.
    connect(this, &QAbstractItemModel::rowsInserted, this, &TransmitterLogsModel::newModelRows);
}

int TransmitterLogsModel::columnCount(const QModelIndex& parent) const
{
    // The base's third column is answered as ModelColumn by this model.
    Q_UNUSED(parent)
    return 3;
}

QString TransmitterLogsModel::storedName(const QModelIndex& index) const
{
    // The base's name, not this model's display text.
    return QFileSystemModel::data(index.sibling(index.row(), DateColumn), QFileSystemModel::FileNameRole).toString();
}

QPersistentModelIndex TransmitterLogsModel::key(const QModelIndex& index) const
{
    // Every column of a row maps to the same column-0 key, so both hashes can be read from any
    // cell.
    return QPersistentModelIndex(index.sibling(index.row(), DateColumn));
}

bool TransmitterLogsModel::isLogRow(const QModelIndex& index) const
{
    // Only file rows registered by newModelRows count as logs; folders never do.
    return index.isValid() && index.model() == this && m_choice.contains(key(index));
}

bool TransmitterLogsModel::isStored(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && m_locked.value(key(index), false);
}

QString TransmitterLogsModel::readLogModel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcTransmitter) << "Unable to open logfile: " << path;
        return QString();
    }
    // A log without line ends must not be read whole for its first line.
    const QByteArray line = file.readLine(kFirstLineLimit + 1);
    const int hash = line.indexOf('#');
    if (hash < 0)
        return QString();
    // For example, "LOG #Trainer\r\n" gives "Trainer", because trimming removes the line end.
    return QString::fromUtf8(line.mid(hash + 1)).trimmed();
}

QDateTime TransmitterLogsModel::logDateTime(const QString& path)
{
    const QFileInfo info(path);
    const QDate day = dayOf(info.dir().dirName());
    const QTime time = timeOf(info.fileName());
    if (day.isValid() && time.isValid())
        return QDateTime(day, time, Qt::LocalTime);
    // Either part failing to parse falls back to the modification time, the same fallback loadLog
    // uses for an invalid item date-time.
    qCDebug(lcTransmitter, "Unexpected log datetime.");
    return info.lastModified();
}

void TransmitterLogsModel::newModelRows(const QModelIndex& parent, int firstRow, int lastRow)
{
    // Only rows under a column-0 parent are registered, once per inserted row.
    if (!parent.isValid() || parent.column() != 0)
        return;
    DatabaseManager* db = Config::isDatabaseReady() ? Config::db() : nullptr;
    for (int r = firstRow; r <= lastRow; ++r) {
        const QModelIndex row = index(r, DateColumn, parent);
        if (!row.isValid() || isDir(row))
            continue;
        const QPersistentModelIndex k(row);
        m_choice.insert(k, -1);
        // Once per row: painting and flags read the answer, never the disk or the database.
        bool locked = size(row) == 0;
        if (!locked) {
            if (!db)
                qCCritical(lcTransmitter, "Database not initialized!");
            else
                locked = !db->findLog(logDateTime(filePath(row))).isEmpty();
        }
        m_locked.insert(k, locked);
    }
}

void TransmitterLogsModel::markStored(const QModelIndex& index)
{
    if (!isLogRow(index))
        return;
    const QModelIndex row = key(index);
    // The check is removed before locking, because flags() stops offering it once the row is
    // locked.
    if (data(row, Qt::CheckStateRole).toInt() != Qt::Unchecked)
        setData(row, Qt::Unchecked, Qt::CheckStateRole);
    m_locked.insert(key(index), true);
    // Spans the date to model columns so the view repaints the row and closes its combo editor.
    emit dataChanged(row, row.sibling(row.row(), ModelColumn));
}

int TransmitterLogsModel::positionForName(const QString& name)
{
    // Matching is exact and case-sensitive; a name differing only in case gets its own proposed
    // model.
    for (int i = 0; i < m_models.size(); ++i) {
        if (m_models.at(i).name == name)
            return i;
    }
    ModelData proposed;
    proposed.name = name;
    proposed.layout = m_defaultLayout;
    // The proposed model goes to the end of the list unsorted, and every later log naming it finds
    // this entry.
    m_models.append(proposed);
    return m_models.size() - 1;
}

int TransmitterLogsModel::modelPosition(const QModelIndex& index)
{
    if (!isLogRow(index))
        return -1;
    const QPersistentModelIndex k = key(index);
    int position = m_choice.value(k, -1);
    // An unguessed (-1) or out-of-range choice is guessed and stored; for example, "Trainer"
    // missing from 5 models is appended at 5, and 5 is remembered.
    if (position < 0 || position >= m_models.size()) {
        position = positionForName(readLogModel(filePath(k)));
        m_choice.insert(k, position);
    }
    return position;
}

ModelData TransmitterLogsModel::getIndexModelData(const QModelIndex& index)
{
    const int position = modelPosition(index);
    return position < 0 ? ModelData() : m_models.at(position);
}

void TransmitterLogsModel::setModelAt(int position, const ModelData& model)
{
    if (position >= 0 && position < m_models.size())
        m_models[position] = model;
}

QVariant TransmitterLogsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    const bool log = isLogRow(index);
    const int column = index.column();
    if (role == FileNameRole)
        return column == DateColumn ? QVariant(storedName(index)) : QFileSystemModel::data(index, Qt::DisplayRole);
    if (role == ParsedDateTimeRole && column == DateColumn) {
        // Logs give their parsed time and folders their parsed day; either is invalid when the
        // name does not match the format.
        if (log)
            return timeOf(storedName(index));
        return dayOf(storedName(index));
    }
    if (column == DateColumn && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const QString name = storedName(index);
        if (log) {
            const QTime time = timeOf(name);
            return time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : name;
        }
        // Only a "Log" folder directly under the root path is renamed for display.
        if (name.compare(QLatin1String("Log"), Qt::CaseInsensitive) == 0 && index.parent().isValid()
            && filePath(index.parent()) == rootPath())
            return tr("Log files");
        const QDate day = dayOf(name);
        return day.isValid() ? day.toString(DateTime::shortDateFormat(QLocale())) : name;
    }
    if (column == DateColumn && role == Qt::DecorationRole && log)
        return m_logIcon;
    if (column == ModelColumn) {
        // The guess reads the log's first line once; later calls take the remembered choice.
        auto* self = const_cast<TransmitterLogsModel*>(this);
        switch (role) {
        case Qt::DisplayRole:
            return log ? QVariant(self->getIndexModelData(index).name) : QVariant();
        case Qt::EditRole:
            // A failed position shows as 0 instead of -1.
            return log ? QVariant(qMax(0, self->modelPosition(index))) : QVariant();
        case ModelListRole:
            return log ? QVariant::fromValue(m_models) : QVariant();
        case ModelDataRole:
            return log ? QVariant::fromValue(self->getIndexModelData(index)) : QVariant();
        default:
            return QVariant();
        }
    }
    return CheckableFileSystemModel::data(index, role);
}

bool TransmitterLogsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && index.column() == ModelColumn) {
        if (!isLogRow(index))
            return false;
        if (role == Qt::EditRole) {
            bool ok = false;
            const int position = value.toInt(&ok);
            // Positions outside the list are refused, so m_choice only ever holds -1 or a valid
            // index.
            if (!ok || position < 0 || position >= m_models.size())
                return false;
            m_choice.insert(key(index), position);
            return true;
        }
        if (role == ModelDataRole && value.canConvert<ModelData>()) {
            // This replaces the list entry itself, so every log sharing that position sees the new
            // record.
            setModelAt(modelPosition(index), value.value<ModelData>());
            return true;
        }
        return false;
    }
    return CheckableFileSystemModel::setData(index, value, role);
}

Qt::ItemFlags TransmitterLogsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags base = CheckableFileSystemModel::flags(index);
    if (!isLogRow(index))
        return base;
    if (index.column() == ModelColumn)
        return base | Qt::ItemIsEditable;
    // Stored and empty logs lose their check box; the model column stays editable.
    if (index.column() == DateColumn && m_locked.value(key(index), false))
        return base & ~Qt::ItemIsUserCheckable;
    return base;
}

QVariant TransmitterLogsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == DateColumn)
            return tr("Date");
        if (section == ModelColumn)
            return tr("Model");
    }
    // The size column and the other roles keep the base's header.
    return CheckableFileSystemModel::headerData(section, orientation, role);
}

TransmitterLogsFilterModel::TransmitterLogsFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The page's name filter matches the file name as it is on the volume, not the formatted date.
    setFilterRole(TransmitterLogsModel::FileNameRole);
}

bool TransmitterLogsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (auto* logs = qobject_cast<TransmitterLogsModel*>(sourceModel())) {
        const QModelIndex row = logs->index(sourceRow, 0, sourceParent);
        // A path no longer than the root path is the root itself or one of its ancestors, so it
        // always passes.
        if (logs->filePath(row).size() <= logs->rootPath().size())
            return true;
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
