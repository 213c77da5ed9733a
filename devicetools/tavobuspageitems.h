#ifndef TAVOBUSPAGEITEMS_H
#define TAVOBUSPAGEITEMS_H

#include "devicesettings.h"

#include <QByteArray>
#include <QVariantMap>

// Turns the items of a loaded configuration page into the calls the QML root takes: the
// root function of the item's type and the property map it gets.
class TavoBusPageItems
{
public:
    // Row width in units; item widths are shares of it.
    static constexpr int kRowUnits = 310;
    static constexpr int kChannelEntries = 32;

    // The root function for an item type ("addRow", "addLabel", ...); types without a view
    // of their own get "addLabel".
    static QByteArray rootFunction(const GuiParam& item);
    // The property map of an item, with the values of its parameter as now held.
    static QVariantMap properties(DeviceSettings& settings, GuiParam& item);
};

#endif // TAVOBUSPAGEITEMS_H
