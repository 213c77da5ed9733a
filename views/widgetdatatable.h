#ifndef WIDGETDATATABLE_H
#define WIDGETDATATABLE_H

#include <QList>
#include <QPoint>
#include <QVector>
#include <QWidget>

#include "kadrelwidget.h"
#include "telemetrysensor.h"

class DataTableModel;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class TelemetryVar;
class WidgetManager;

// The window of kind "DataTable": chosen parameters side by side, one column each, one
// row per sampling step, following a live recording; the table exports as CSV or as an
// Excel workbook from the "Settings" tab.
class WidgetDataTable : public KadrelWidget<QWidget>
{
    Q_OBJECT

public:
    explicit WidgetDataTable(QWidget* parent = nullptr);
    ~WidgetDataTable() override;

    // Layout entry: "Sensors" ([id, param] per column), "Period", "Smooth", "Valid";
    // nothing at all when exported.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    void connectManager(WidgetManager* manager) override;

    void addTelemetryVar(const TelemetryVar* var, bool addToList);
    void removeSensor(const TelemetryVar* var);

    // State, for tests.
    DataTableModel* model() const { return m_model; }
    QTableView* tableView() const { return m_table; }
    QSpinBox* periodBox() const { return m_period; }
    QCheckBox* smoothBox() const { return m_smooth; }
    QCheckBox* validBox() const { return m_valid; }
    QPushButton* excelButton() const { return m_excelButton; }
    QPushButton* csvButton() const { return m_csvButton; }
    QLabel* limitLabel() const { return m_limitLabel; }
    const QVector<const TelemetryVar*>& shownParameters() const { return m_vars; }
    const QList<TelemetrySimplePair>& chosenParameters() const { return m_chosen; }
    // The column menu as the header's context menu opens it at p; the caller owns it.
    QMenu* createColumnMenu(QPoint p);

public slots:
    void dataUpdated(const QVector<TelemetrySensor>* sensors);
    void sensorsUpdated(const QVector<TelemetrySensor>* sensorsAvailable);
    void addData(const TelemetryVar* sensorValue);

private slots:
    void contextMenu(QPoint p);
    void deleteSensor();
    void sampleRateChanged();
    void exportCSVClicked();
    void exportExcelClicked();
    void showRowLimit();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void reportExportError(const QString& title, const QString& text, const QString& path);

    WidgetManager* m_manager = nullptr;
    QTableView* m_table = nullptr;
    QSpinBox* m_period = nullptr;
    QPushButton* m_excelButton = nullptr;
    QPushButton* m_csvButton = nullptr;
    QCheckBox* m_smooth = nullptr;
    QCheckBox* m_valid = nullptr;
    QLabel* m_limitLabel = nullptr;
    DataTableModel* m_model = nullptr;
    QVector<const TelemetryVar*> m_vars;
    QList<TelemetrySimplePair> m_chosen;
};

#endif // WIDGETDATATABLE_H
