#ifndef DIALOGCONFIG_H
#define DIALOGCONFIG_H

#include "sdljoystick.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QProgressBar;
class Ui_DialogConfig;

// The program's settings dialog: language, serial port, joystick (with its live axes),
// deleting stored data, start-up options and extra app catalogues.
//
// The port and the joystick take effect on the serial worker at once and are rolled back
// when the dialog is rejected (Cancel, Escape or the title bar's close); the language is
// stored at once and takes effect after a restart; the other settings are taken over on
// OK. Everything lives in Config, which writes "config.jsn" when the main window closes.
// The dialog deletes itself when closed.
class DialogConfig : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kAxisBars = 8;

    explicit DialogConfig(QWidget* parent = nullptr);
    ~DialogConfig() override;

    // The address of the default app catalogue shown on the "Apps sources" page.
    static QString defaultAppSource();
    // The cached sensors could not be deleted, and why.
    static QString sensorDeletionFailure(const QString& reason);

signals:
    // OK was pressed and the settings were taken over.
    void configUpdated();

public slots:
    // From the serial worker.
    void JoysticksDetected(JoystickVector joys);
    void JoysticksUpdated(JoystickAxisMap joys);
    void portOpenedStatus(bool status);
    // Connected to the form by object name.
    void on_testBtn_clicked();
    void on_COMBox_currentIndexChanged(int index);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_JoysBox_currentIndexChanged(int index);
    void on_delBtn_clicked();

public:
    // Cancel, Escape and the title bar's close: the worker goes back to the port and the
    // joystick it had when the dialog opened.
    void reject() override;

private:
    void createLangMenu();
    void createThemeMenu();
    void showAxisBars(int count);

    Ui_DialogConfig* ui;
    QVector<QProgressBar*> m_axisBars;
    JoystickVector m_joysticks;
    QString m_openedPort;
    QString m_openedJoystick;
    // The user asked for another port here (picked one or pressed Test): a rejection puts
    // the opening port back. Otherwise the port is left alone, not reopened.
    bool m_portTouched = false;
    bool m_rolledBack = false;
};

#endif // DIALOGCONFIG_H
