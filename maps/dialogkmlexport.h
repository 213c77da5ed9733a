#ifndef DIALOGKMLEXPORT_H
#define DIALOGKMLEXPORT_H

#include <QDialog>
#include <QIcon>

#include "telemetrysensor.h"

class QComboBox;
class QDialogButtonBox;
class WidgetManager;

// "KML Export Properties": the user chooses the latitude, longitude and altitude
// parameters of a track export; the dialog proposes a choice from the parameters' types,
// units and names, and Ok is enabled only while all three have a choice.
class DialogKMLExport : public QDialog
{
    Q_OBJECT

public:
    enum Kind { KindLatitude = 1, KindLongitude = 2, KindAltitude = 3 };

    DialogKMLExport(WidgetManager* manager, QWidget* parent = nullptr);

    // The pair of the current item of that kind's combo box; (0, 0) for a separator or
    // another kind.
    TelemetrySimplePair getSelectedParam(int kind) const;
    QIcon getIcon(const TelemetryVar* var) const;

    QComboBox* combo(int kind) const;
    QDialogButtonBox* buttonBox() const { return m_buttons; }

private slots:
    void checkEnabled();

private:
    // Lists every parameter; true when one of the kind was picked.
    bool fillCombobox(const QVector<TelemetrySensor>* sensors, QComboBox* combo, int kind);

    QComboBox* m_lat = nullptr;
    QComboBox* m_lon = nullptr;
    QComboBox* m_alt = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

#endif // DIALOGKMLEXPORT_H
