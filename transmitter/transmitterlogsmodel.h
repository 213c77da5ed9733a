#ifndef TRANSMITTERLOGSMODEL_H
#define TRANSMITTERLOGSMODEL_H

#include "checkablefilesystemmodel.h"
#include "databaserecords.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <QVector>

// The transmitter's logs ("Log/yyyyMMdd/hh-mm-ss.log") as a checkable tree with a model
// column. Each log gets, once when its row arrives, whether it is stored already (a log of
// the same date-time in the database) or empty; such logs carry no check box. The model a
// log is filed under is guessed from its first line on first use; a name that is no stored
// model becomes a proposed model (id 0) shared by every log naming it.
class TransmitterLogsModel : public CheckableFileSystemModel
{
    Q_OBJECT

public:
    enum Role
    {
        FileNameRole = Qt::UserRole,
        ModelListRole = Qt::UserRole + 1,
        ModelDataRole = Qt::UserRole + 2,
        ParsedDateTimeRole = Qt::UserRole + 3
    };
    enum Column
    {
        DateColumn = 0,
        SizeColumn = 1,
        ModelColumn = 2
    };

    // The first line of a log is read up to this many bytes for the model name.
    static constexpr int kFirstLineLimit = 4096;

    explicit TransmitterLogsModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The model name on the first line of a log: the text after its first '#', trimmed.
    static QString readLogModel(const QString& path);
    // The date-time of a log: its day folder's name with its file name, in local time;
    // the file's modification time when either does not parse.
    static QDateTime logDateTime(const QString& path);

    // The model chosen for the log of this row (any column).
    ModelData getIndexModelData(const QModelIndex& index);
    // The position in the model list chosen for the log of this row (guessed on first use).
    int modelPosition(const QModelIndex& index);
    // The position of the first model named exactly `name`; a proposed model is appended
    // when there is none.
    int positionForName(const QString& name);
    const QVector<ModelData>& modelList() const { return m_models; }
    ModelData modelAt(int position) const { return m_models.value(position); }
    // Replaces a model-list record (a proposed model that was created meanwhile).
    void setModelAt(int position, const ModelData& model);

    // Whether the row's log was stored when its row arrived or was imported since.
    bool isStored(const QModelIndex& index) const;
    bool isLogRow(const QModelIndex& index) const;
    // The file or folder name of the row as it is on the volume.
    QString storedName(const QModelIndex& index) const;
    // The log of this row was imported: it loses its check box.
    void markStored(const QModelIndex& index);

public slots:
    void newModelRows(const QModelIndex& parent, int firstRow, int lastRow);

private:
    QPersistentModelIndex key(const QModelIndex& index) const;

    QVector<ModelData> m_models;
    // Log row (column 0) -> position in m_models, -1 until guessed.
    QHash<QPersistentModelIndex, int> m_choice;
    // Log rows that are stored or empty: no check box.
    QHash<QPersistentModelIndex, bool> m_locked;
    QByteArray m_defaultLayout;
    QIcon m_logIcon;
};

// Shows the log tree only: the page sets a name filter on column 0; the root path and the
// folders above it always pass.
class TransmitterLogsFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TransmitterLogsFilterModel(QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

#endif // TRANSMITTERLOGSMODEL_H
