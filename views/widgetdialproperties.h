#ifndef WIDGETDIALPROPERTIES_H
#define WIDGETDIALPROPERTIES_H

#include <QDialog>

#include "dialproperties.h"

class QCheckBox;
class QDoubleSpinBox;

// The "Dial properties" dialog: automatic range or a manual range, every change sent at
// once so that the dial follows; Cancel sends the range it opened with again. The manual
// maximum stays at least kMinGap above the minimum.
class WidgetDialProperties : public QDialog
{
    Q_OBJECT

public:
    static constexpr double kMinGap = 0.1;
    static constexpr double kLimit = 1000000.0;

    explicit WidgetDialProperties(const DialProperties& p, QWidget* parent = nullptr);

    void setProperties(const DialProperties& p);
    const DialProperties& properties() const { return m_current; }

    QCheckBox* autoRangeBox() const { return m_autoRange; }
    QDoubleSpinBox* minimumBox() const { return m_minimum; }
    QDoubleSpinBox* maximumBox() const { return m_maximum; }

signals:
    void propertiesChanged(DialProperties p);

public slots:
    void accept() override;
    void reject() override;

protected slots:
    void autoRangeChanged(bool val);
    void minChanged(double val);
    void maxChanged(double val);

private:
    // Shows a value in a spin box without taking it as the user's input.
    static void show(QDoubleSpinBox* box, double value);

    DialProperties m_current;
    DialProperties m_saved;
    QCheckBox* m_autoRange = nullptr;
    QDoubleSpinBox* m_minimum = nullptr;
    QDoubleSpinBox* m_maximum = nullptr;
};

#endif // WIDGETDIALPROPERTIES_H
