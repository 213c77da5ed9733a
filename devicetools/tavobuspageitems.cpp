/*
 * Builds, for each item of a configuration page, the name of the QML root function that creates
 * its view and the property map passed to that function. Common properties come from the item's
 * layout fields and from the settings' visibility and read-only checks. Each item type then adds
 * its own fields. Types bound to a parameter add that parameter's current value, and list items
 * also get their choices as text and value pairs.
 */
#include "tavobuspageitems.h"

#include "tavobusvalues.h"

#include <QCoreApplication>
#include <QVariantList>

namespace {

// A wizard or page byte of 255 means "none" and reaches the view as -1.
int signedByte(uint8_t value)
{
    // Reading the byte as signed maps 255 to -1, and any value above 127 comes out negative, for
    // example 200 as -56.
    return int(int8_t(value));
}

QString utf8(const String& text)
{
    return QString::fromUtf8(text.c_str());
}

// "pValue" (and "pFloatValue" for a float parameter) when the parameter exists.
void putValue(DeviceSettings& settings, uint16_t paramId, QVariantMap& map, bool withFloat = false)
{
    // A parameter id the settings don't know leaves the map without pValue.
    const DevParamMap* param = settings.getParamById(paramId);
    if (!param)
        return;
    // pValue holds the integer form, even for a float parameter.
    map.insert(QStringLiteral("pValue"), TavoBusValues::intValue(*param));
    if (withFloat && param->isFloat())
        map.insert(QStringLiteral("pFloatValue"), double(TavoBusValues::floatValue(*param)));
}

QVariantList keyValues(DeviceSettings& settings, const GuiParam& item)
{
    QVariantList list;
    auto entry = [](const QString& text, int value) {
        return QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
    };
    // Channel selectors get a fixed list: a placeholder at 0 followed by Channel 1 to Channel 32,
    // 33 entries in all.
    if (item.meaning == MeaningChannel) {
        list << entry(QStringLiteral("..."), 0);
        for (int i = 1; i <= TavoBusPageItems::kChannelEntries; ++i)
            list << entry(QCoreApplication::translate("WidgetTavoBusConfig", "Channel %1").arg(i), i);
        return list;
    }
    int count = 0;
    short* values = nullptr;
    // getListbox returns the texts and fills in the count and an optional value array; if no texts
    // come back, the list stays empty.
    const char** texts = settings.getListbox(item.list.listId, &count, &values);
    if (!texts)
        return list;
    for (int i = 0; i < count; ++i)
        list << entry(QString::fromUtf8(texts[i] ? texts[i] : ""), values ? int(values[i]) : i);
    return list;
}

QString extension(uint8_t flags)
{
    // The bits are tested from 0x04 down, so a byte with several bits set gives the first match
    // (0x06 gives jpg); no bit set gives an empty string.
    if (flags & 0x04)
        return QStringLiteral("jpg");
    if (flags & 0x02)
        return QStringLiteral("png");
    if (flags & 0x01)
        return QStringLiteral("bmp");
    return QString();
}

} // namespace

QByteArray TavoBusPageItems::rootFunction(const GuiParam& item)
{
    switch (item.itemType) {
    case ItemOpenRow: return "addRow";
    case ItemLabel: return "addLabel";
    case ItemLink: return "addLink";
    case ItemList: return "addSelectbox";
    case ItemInt: return "addIntbox";
    case ItemChannel: return "addChannelbox";
    case ItemCommand: return "addCommand";
    case ItemButton: return "addButton";
    case ItemTime: return "addTimebox";
    case ItemDate: return "addDatebox";
    case ItemBitmap: return "addBitmap";
    case ItemChart: return "addChart";
    case ItemText: return "addTextbox";
    // Unknown types share the label view, and properties gives them an N/A text.
    default: return "addLabel";
    }
}

QVariantMap TavoBusPageItems::properties(DeviceSettings& settings, GuiParam& item)
{
    // The one read-only check feeds both pReadOnly and its inverse, the enabled flag.
    const bool readOnly = settings.isGuiItemReadOnly(&item);
    // A width of 0 is sent as -1.
    QVariantMap map{
        {QStringLiteral("pFont"), int(item.font)},
        {QStringLiteral("pWidth"), item.width == 0 ? -1 : int(item.width)},
        {QStringLiteral("pHeight"), int(item.height)},
        {QStringLiteral("pReadOnly"), readOnly},
        {QStringLiteral("pMeaning"), int(item.meaning)},
        {QStringLiteral("pGroup"), int(item.paramGroup)},
        {QStringLiteral("pText"), utf8(item.text)},
        {QStringLiteral("visible"), settings.isGuiItemVisible(&item)},
        {QStringLiteral("enabled"), !readOnly},
    };
    switch (item.itemType) {
    case ItemOpenRow:
        map.insert(QStringLiteral("pItems"), int(item.openRow.items));
        break;
    case ItemLabel:
        map.insert(QStringLiteral("pAlignRight"), item.label.alignRight != 0);
        map.insert(QStringLiteral("pDynamic"), item.label.dynamic != 0);
        break;
    case ItemLink: {
        // The buffer is one byte longer than the field and zero-filled, so the name stays
        // terminated even when it fills the whole field.
        char file[sizeof(item.link.file) + 1] = {};
        memcpy(file, item.link.file, sizeof(item.link.file));
        map.insert(QStringLiteral("pPage"), int(item.link.page));
        map.insert(QStringLiteral("pAlignRight"), item.link.alignRight != 0);
        map.insert(QStringLiteral("pWizardMode"), signedByte(item.link.wizard));
        map.insert(QStringLiteral("pFile"), QString::fromLocal8Bit(file));
        break;
    }
    case ItemList:
        map.insert(QStringLiteral("pParam"), int(item.list.paramId));
        // pKeyValues holds the choices, and pValue holds the one currently set.
        map.insert(QStringLiteral("pKeyValues"), keyValues(settings, item));
        putValue(settings, item.list.paramId, map);
        break;
    case ItemInt:
        map.insert(QStringLiteral("pMin"), item.intItem.min);
        map.insert(QStringLiteral("pMax"), item.intItem.max);
        map.insert(QStringLiteral("pDecimals"), int(item.intItem.decimals));
        map.insert(QStringLiteral("pParam"), int(item.intItem.paramId));
        // Only integer boxes ask for pFloatValue, which is given when their parameter is a float.
        putValue(settings, item.intItem.paramId, map, true);
        break;
    case ItemChannel:
        map.insert(QStringLiteral("pParam"), int(item.channel.paramId));
        map.insert(QStringLiteral("pValueId"), int(item.channel.valueId));
        map.insert(QStringLiteral("pProportional"), int(item.channel.prop));
        putValue(settings, item.channel.paramId, map);
        break;
    case ItemCommand:
        map.insert(QStringLiteral("pCommand"), int(item.command.commandId));
        // Here pValue is the command's own value, not a parameter's.
        map.insert(QStringLiteral("pValue"), item.command.value);
        map.insert(QStringLiteral("pAlignRight"), item.command.alignRight != 0);
        map.insert(QStringLiteral("pPage"), int(item.command.page));
        map.insert(QStringLiteral("pWizard"), signedByte(item.command.wizard));
        break;
    case ItemButton:
        map.insert(QStringLiteral("pParam"), int(item.button.paramId));
        map.insert(QStringLiteral("pBitNo"), signedByte(item.button.bitNo));
        putValue(settings, item.button.paramId, map);
        break;
    case ItemTime:
        map.insert(QStringLiteral("pAllowHour"), item.time.allowHour ? 1 : 0);
        map.insert(QStringLiteral("pDecimals"), int(item.time.decimals));
        map.insert(QStringLiteral("pParam"), int(item.time.paramId));
        putValue(settings, item.time.paramId, map);
        break;
    case ItemDate:
        map.insert(QStringLiteral("pParam"), int(item.date.paramId));
        putValue(settings, item.date.paramId, map);
        break;
    case ItemBitmap:
        map.insert(QStringLiteral("pAlign"), int(item.bitmap.align));
        map.insert(QStringLiteral("pExt"), extension(item.bitmap.ext));
        break;
    case ItemChart:
        // Charts always get format 0 and no current value.
        map.insert(QStringLiteral("pFormat"), 0);
        map.insert(QStringLiteral("pMin"), int(item.chart.min));
        map.insert(QStringLiteral("pMax"), int(item.chart.max));
        map.insert(QStringLiteral("pDecimals"), int(item.chart.decimals));
        map.insert(QStringLiteral("pParam"), int(item.chart.paramId));
        map.insert(QStringLiteral("pValues"), int(item.chart.values));
        break;
    case ItemText:
        map.insert(QStringLiteral("pParam"), int(item.textItem.paramId));
        map.insert(QStringLiteral("pValues"), int(item.textItem.values));
        map.insert(QStringLiteral("pAlignRight"), item.textItem.alignRight != 0);
        break;
    default:
        map.insert(QStringLiteral("pAlignRight"), false);
        // Inserting again replaces the item's own text with N/A.
        map.insert(QStringLiteral("pText"), QStringLiteral("N/A"));
        break;
    }
    return map;
}
