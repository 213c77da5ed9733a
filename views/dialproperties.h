#ifndef DIALPROPERTIES_H
#define DIALPROPERTIES_H

#include <QMetaType>

// The settings of one dial, copied between the window and its properties dialog.
struct DialProperties
{
    bool autoRange = true;
    // True shows the newest value, false the value under the time cursor.
    bool latestValues = true;
    double minimum = 0.0;
    double maximum = 0.0;
};

Q_DECLARE_METATYPE(DialProperties)

#endif // DIALPROPERTIES_H
