#ifndef TAVOBUSTABLEMODEL_H
#define TAVOBUSTABLEMODEL_H

#include "devicesettings.h"

#include <QAbstractTableModel>
#include <QVector>

// Every parameter of one bus device as a raw table: address, size, description, value
// and access letters. Values follow the serial worker's reports; an edit (test mode only)
// is announced with paramChanged and shows once the device reports it back.
class TavoBusTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { AddressColumn, SizeColumn, DescriptionColumn, ValueColumn, PropertiesColumn, ColumnCount };

    struct TableItem
    {
        uint16_t paramId = 0;
        uint16_t addr = 0;
        uint8_t size = 0;
        uint32_t value = 0; // the integer, or a float row's float bits
        bool R = false, W = false, C = false, loaded = false, F = false, B = false, D = false;
        QString description;
    };

    explicit TavoBusTableModel(QObject* parent = nullptr);

    void setTavoBusData(DeviceSettings& settings);
    bool isIndexEditable(const QModelIndex& index) const;
    // Whether cells may be edited at all (the settings' test mode).
    void setTestMode(bool enabled) { m_testMode = enabled; }
    const TableItem& item(int row) const { return m_items[row]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static QString propertiesText(const TableItem& item);
    static QString valueText(const TableItem& item);

signals:
    // An integer edit of an integer row.
    void paramChanged(int padamId, int value);
    // An edit of a float row: the number as typed, never its bits.
    void floatParamChanged(int paramId, double value);

public slots:
    void TavoBusValuesLoaded(DevParamVector params);
    void clear();

private:
    QVector<TableItem> m_items;
    bool m_testMode = false;
};

#endif // TAVOBUSTABLEMODEL_H
