#ifndef WIDGETGRAPHPROPERTIES_H
#define WIDGETGRAPHPROPERTIES_H

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

#include "telemetryproperties.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The display settings of one graph curve: colour, line width, fill, value grid, axis
// lock, range and display unit, optionally stored as the parameter's defaults. Every
// change is sent at once as the whole edited record, so the graph shows it while the
// user edits; Cancel (or closing the window) sends the record as it was loaded.
//
// A graph keeps one such dialog and loads it again for each curve. Between Ok or Cancel
// and the next load it names no curve (key 0, 0), so a late change matches nothing.
class WidgetGraphProperties : public QDialog
{
    Q_OBJECT

public:
    WidgetGraphProperties(const TelemetryProperties& p, const QString& name, QWidget* parent);
    ~WidgetGraphProperties() override;

    // Loads a curve. When the dialog still names another curve, that curve's preview is
    // undone first (its loaded record is sent again).
    void setProperties(const TelemetryProperties& p, const QString& name);

    // The record Cancel sends back, when it differs from the loaded one (the graph loads
    // the shown range of an automatic curve, but the curve keeps its own); same key only.
    void setCancelRecord(const TelemetryProperties& p);

    // A colour the curve may not take (the graph's background); an invalid colour: none.
    void setRefusedColor(const QColor& color) { m_refusedColor = color; }

    // The edited record, and the controls, for the graph and for tests.
    const TelemetryProperties& properties() const { return m_edited; }
    QColorDialog* colorDialog() const;
    // Index of the selected display unit, -1 when the parameter offers none.
    int unitIndex() const { return m_unitIndex; }

public slots:
    void accept() override;
    void reject() override;
    void done(int result) override;

signals:
    void propertiesChanged(TelemetryProperties p);

private slots:
    void openColorDialog();
    void setColor(const QColor& color);
    void acceptColor(const QColor& color);
    void rejectColor();
    void lineWidthChanged(double width);
    void fillChartChanged(bool fill);
    void transparencyChanged(double percent);
    void showGridChanged(bool show);
    void fixedRangeChanged(bool locked);
    void autoRangeChanged(bool automatic);
    void minChanged(double value);
    void maxChanged(double value);
    void unitChanged(const QString& unit);

private:
    void buildControls();
    void changed();
    void drawSwatch();
    // Closes the colour chooser without letting it change the colour; safe to repeat.
    void closeColorDialog();
    // Stores the edited settings as the parameter's display defaults, if it has a row.
    void storeDefaults() const;

    TelemetryProperties m_edited;
    TelemetryProperties m_loaded;
    QString m_name;
    QColor m_returnColor; // what a cancelled colour chooser goes back to
    QColor m_refusedColor;
    bool m_loading = false;
    bool m_previewed = false; // a change was sent since the last load
    int m_unitIndex = -1;

    QPointer<QColorDialog> m_colorDialog;
    QPushButton* m_colorButton = nullptr;
    QCheckBox* m_fill = nullptr;
    QDoubleSpinBox* m_transparency = nullptr;
    QDoubleSpinBox* m_lineWidth = nullptr;
    QCheckBox* m_grid = nullptr;
    QCheckBox* m_lock = nullptr;
    QCheckBox* m_autoRange = nullptr;
    QDoubleSpinBox* m_maximum = nullptr;
    QDoubleSpinBox* m_minimum = nullptr;
    QComboBox* m_unit = nullptr;
    QLabel* m_unitLabel = nullptr;
    QCheckBox* m_setDefault = nullptr;
};

#endif // WIDGETGRAPHPROPERTIES_H
