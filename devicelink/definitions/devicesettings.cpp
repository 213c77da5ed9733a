// The device definition model: lookups, visibility and read-only state of page items,
// expressions and refresh timing. The loaders are in devicesettingsload.cpp, the DevConfig
// files in deviceconfigfile.cpp.

#include "devicesettings.h"

#include "devicelinklog.h"
#include "expr.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Process-wide overrides shared by every DeviceSettings. While one is empty, its default is worked
// out on each call.
QString g_definitionFolder;
QString g_programLanguage;

// Value of a parameter as expressions and hidden rules see it.
int32_t decisiveValue(const DevParamMap* param)
{
    // A parameter without a valid reading counts as 0, so expressions and hidden rules see 0 until
    // its first good read.
    return (param->flags & ParamValid) ? param->intValue() : 0;
}

} // namespace

// ---- DevParamMap ------------------------------------------------------------

int32_t truncateFloat(float f)
{
    // NaN becomes 0, and values outside the int32 range saturate instead of taking an undefined
    // conversion. For example, 3e9 gives 2147483647, and -7.9 truncates toward zero to -7.
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

int32_t DevParamMap::intValue() const
{
    // Sizes 1 and 2 sign-extend their low bytes: a 1-byte 0xFF reads as -1 and a 2-byte 0x8000 as
    // -32768. Every other size reads all 32 bits, as a truncated float when the parameter is a
    // float.
    switch (size) {
    case 1:
        return static_cast<int8_t>(value & 0xFF);
    case 2:
        return static_cast<int16_t>(value & 0xFFFF);
    default:
        if (isFloat())
            return truncateFloat(floatValue());
        return static_cast<int32_t>(value);
    }
}

float DevParamMap::floatValue() const
{
    float f;
    // value holds the float's raw bit pattern rather than a number, and memcpy copies those bits
    // out without an aliasing pointer cast.
    std::memcpy(&f, &value, sizeof(f));
    return f;
}

void DevParamMap::setFloatValue(float f)
{
    std::memcpy(&value, &f, sizeof(f));
}

void DevParamMap::setIntValue(int32_t v)
{
    switch (size) {
    case 1:
        // Masking keeps only the parameter's width. Storing 300 in one byte keeps 44, which
        // intValue reads back as 44; storing -1 keeps 0xFF, which reads back as -1.
        value = uint32_t(v) & 0xFFu;
        break;
    case 2:
        value = uint32_t(v) & 0xFFFFu;
        break;
    default:
        value = uint32_t(v);
        break;
    }
}

// ---- GuiParam ---------------------------------------------------------------

GuiParam::GuiParam()
{
    std::memset(data, 0, sizeof(data));
}

int GuiParam::keyParamId() const
{
    // Each item type keeps its parameter id in its own member. Types with no key parameter,
    // ItemHidden among them, give -1, which the matching code treats as no parameter.
    switch (itemType) {
    case ItemList:
        return list.paramId;
    case ItemInt:
        return intItem.paramId;
    case ItemChannel:
        return channel.paramId;
    case ItemButton:
        return button.paramId;
    case ItemTime:
        return time.paramId;
    case ItemDate:
        return date.paramId;
    case ItemChart:
        return chart.paramId;
    case ItemText:
        return textItem.paramId;
    default:
        return -1;
    }
}

// ---- DeviceSettings: state --------------------------------------------------

DeviceSettings::DeviceSettings() = default;

void DeviceSettings::clearDefinition()
{
    // Only the loaded definition is dropped here. The GUI items, identity fields and loaded flags
    // are kept; reset clears those as well.
    params.clear();
    paramIndex.clear();
    lists.clear();
    hiddenRules.clear();
    commands.clear();
    compatibleHw.clear();
    compatibleProtocols.clear();
}

int DeviceSettings::reset()
{
    clearDefinition();
    guiParams.clear();
    hwId = 0;
    protocol = 0;
    requiredMinor = requiredMajor = 0;
    deviceMinor = deviceMajor = 0;
    deviceId = 0;
    pageId = 0;
    errorLine = 0;
    name.clear();
    // Only these five loaded bits are cleared, and any other bits of loadedFlags are kept.
    loadedFlags &= uint8_t(~(LoadedParams | LoadedPage | LoadedLists | LoadedHidden | LoadedCommands));
    return Ok;
}

void DeviceSettings::setDefinitionFolder(const QString& folder)
{
    g_definitionFolder = folder;
}

QString DeviceSettings::definitionFolder()
{
    if (!g_definitionFolder.isEmpty())
        return g_definitionFolder;
    // Without an override, the folder is "Devices" next to the executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Devices"));
}

void DeviceSettings::setProgramLanguage(const QString& code)
{
    g_programLanguage = code;
}

QString DeviceSettings::programLanguage()
{
    if (!g_programLanguage.isEmpty())
        return g_programLanguage;
    // This is the two-letter language of the system locale, with "cs" mapped to "cz".
    QString code = QLocale().name().left(2);
    if (code == QLatin1String("cs"))
        code = QStringLiteral("cz");
    return code;
}

bool DeviceSettings::isPlainFileName(const QByteArray& name)
{
    // Refuses an empty name, ".", any ".." anywhere (so "a..b" too), control bytes, DEL and both
    // path separators, so a name cannot hold a separator or a parent step.
    if (name.isEmpty() || name == "." || name.contains(".."))
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

// ---- Lookups ----------------------------------------------------------------

void DeviceSettings::sortParams()
{
    // Sorting by bus address lets getDeviceParamByAddr binary-search, and the sort sets the sorted
    // flag.
    params.sort([](const DevParamMap& a, const DevParamMap& b) { return a.addr < b.addr; });
    // Positions have moved: the index follows at once.
    updateParamMapIndexes();
}

void DeviceSettings::updateParamMapIndexes()
{
    // The index pairs each paramId with its position in params and is sorted by id. It is rebuilt
    // whole, so any reordering of params that keeps the count leaves it stale until the next
    // rebuild.
    paramIndex.clear();
    for (uint16_t i = 0; i < params.count(); ++i) {
        ParamIndexEntry entry;
        entry.paramId = params[i].paramId;
        entry.position = i;
        paramIndex.append(entry);
    }
    paramIndex.sort([](const ParamIndexEntry& a, const ParamIndexEntry& b) { return a.paramId < b.paramId; });
}

DevParamMap* DeviceSettings::getParamById(uint16_t id)
{
    // A changed count is the only change noticed here. A stale entry whose position now holds
    // another id makes the lookup return null rather than a wrong parameter.
    if (paramIndex.count() != params.count())
        updateParamMapIndexes();
    if (!paramIndex.isSorted())
        paramIndex.sort([](const ParamIndexEntry& a, const ParamIndexEntry& b) { return a.paramId < b.paramId; });
    int low = 0;
    int high = int(paramIndex.count()) - 1;
    // Binary search over the id-sorted index. With duplicate ids, any one of the matching entries
    // may be found.
    while (low <= high) {
        const int mid = (low + high) / 2;
        const ParamIndexEntry& entry = paramIndex[uint32_t(mid)];
        if (entry.paramId == id) {
            DevParamMap* param = params.at(entry.position);
            return param && param->paramId == id ? param : nullptr;
        }
        if (id < entry.paramId)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return nullptr;
}

DevParamMap* DeviceSettings::getDeviceParamByAddr(uint16_t addr, int* index)
{
    // -1 is set before the search, so a miss leaves the caller with no position.
    if (index)
        *index = -1;
    // Sorting moves parameters, so pointers and positions taken before this call may point at
    // other parameters afterwards.
    if (!params.isSorted())
        sortParams();
    int low = 0;
    int high = int(params.count()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        // mid always lies below the count, so the non-const operator[] only returns the element
        // and never grows the vector.
        DevParamMap& param = params[uint32_t(mid)];
        if (param.addr == addr) {
            if (index)
                *index = mid;
            return &param;
        }
        if (addr < param.addr)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return nullptr;
}

DevParamMap* DeviceSettings::getDeviceParam(int i)
{
    return i < 0 ? nullptr : params.at(uint32_t(i));
}

DevCommand* DeviceSettings::getCommandById(uint16_t id)
{
    for (DevCommand& command : commands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

const char** DeviceSettings::getListbox(uint16_t id, int* count, short** values)
{
    if (values)
        *values = nullptr;
    for (DevList& list : lists) {
        // List ids are compared as 16-bit values, so the stored id is truncated before matching.
        if (uint16_t(list.id) != id)
            continue;
        // The pointer array is rebuilt from keys on every call. The returned pointers stay valid
        // only until keys changes or this list is asked for again.
        list.keyPointers.clear();
        for (const String& key : list.keys)
            list.keyPointers.append(key.c_str());
        if (count)
            *count = list.keyPointers.count();
        // Values are handed out only when there is exactly one per key; otherwise *values stays
        // null.
        if (values && !list.values.isEmpty() && list.values.count() == list.keys.count())
            *values = list.values.begin();
        return list.keyPointers.begin();
    }
    return nullptr;
}

GuiParam* DeviceSettings::getGuiParam(int i)
{
    return i < 0 ? nullptr : guiParams.at(uint32_t(i));
}

// ---- Page items -------------------------------------------------------------

bool DeviceSettings::hidesItem(const HiddenRule& rule, const GuiParam* item)
{
    // An id missing from params leaves hasValue false, so no value condition matches. A targeted
    // item is then hidden only by a rule with "not value" conditions.
    const DevParamMap* param = getParamById(uint16_t(rule.paramId));
    const bool hasValue = param != nullptr;
    const int32_t value = hasValue ? decisiveValue(param) : 0;
    const int key = item->keyParamId();

    bool targeted = false;
    bool matchesValue = false;
    bool hasValuesNot = false;
    bool matchesValueNot = false;
    for (const HiddenCondition& condition : rule.conditions) {
        switch (condition.kind) {
        case HideIfValue:
            if (hasValue && value == int32_t(condition.value))
                matchesValue = true;
            break;
        case HideIfNotValue:
            hasValuesNot = true;
            if (hasValue && value == int32_t(condition.value))
                matchesValueNot = true;
            break;
        case HideGroup:
            // Group 0 means no group, so a group condition never targets such an item.
            if (item->paramGroup != 0 && uint8_t(condition.value) == item->paramGroup)
                targeted = true;
            break;
        case HideParam:
            if (key >= 0 && uint16_t(condition.value) == key)
                targeted = true;
            break;
        default:
            break;
        }
    }
    // An item is hidden only when a group or parameter condition targets it and either a value
    // condition matches or no "not value" condition matches. For example, with not-values 1 and 2
    // and a parameter value of 3, a targeted item is hidden.
    return targeted && (matchesValue || (hasValuesNot && !matchesValueNot));
}

bool DeviceSettings::isGuiItemVisible(GuiParam* item)
{
    if (!item)
        return false;
    if (item->itemType == ItemHidden)
        return false;
    // A showIf expression takes precedence: when one is present, the hidden rules are not
    // consulted, and a parse error shows the item rather than hiding it.
    if (!item->showIf.isEmpty()) {
        Expr expr(ExprParseId, this);
        const int32_t value = expr.parseString(&item->showIf);
        if (expr.hasError()) {
            qCDebug(lcDefinitions, "Expression error: \"%s\"", item->showIf.c_str());
            return true;
        }
        return value != 0;
    }
    for (const HiddenRule& rule : hiddenRules) {
        if (hidesItem(rule, item))
            return false;
    }
    return true;
}

bool DeviceSettings::isGuiItemReadOnly(GuiParam* item)
{
    if (!item)
        return true;
    if (item->readOnly)
        return true;
    // Open-row, link, list and command items are editable unless flagged read-only. Parameter
    // items follow the write flag of their key parameter, input items need a command with the
    // enable switch, and every other type is read-only.
    switch (item->itemType) {
    case ItemOpenRow:
    case ItemLink:
    case ItemList:
    case ItemCommand:
        return false;
    case ItemInt:
    case ItemChannel:
    case ItemButton:
    case ItemTime:
    case ItemDate:
    case ItemText: {
        const DevParamMap* param = getParamById(uint16_t(item->keyParamId()));
        return !(param && (param->flags & ParamWrite));
    }
    case ItemInput: {
        const DevCommand* command = getCommandById(item->input.commandId);
        return !(command && (command->flags & CommandEnableSwitch));
    }
    default:
        return true;
    }
}

// ---- Expressions ------------------------------------------------------------

int DeviceSettings::parseExpr(String& text)
{
    // An empty expression gives 0 without parsing, and a parse error also gives 0 after a debug
    // message.
    if (text.isEmpty())
        return 0;
    Expr expr(ExprParseId, this);
    const int32_t value = expr.parseString(&text);
    if (expr.hasError()) {
        qCDebug(lcDefinitions, "Expression error: \"%s\"", text.c_str());
        return 0;
    }
    return value;
}

int32_t DeviceSettings::ExprParseId(const char* name, int count, int32_t* args, bool* known,
                                    void* settings)
{
    auto* model = static_cast<DeviceSettings*>(settings);
    // Missing or inconsistent arguments give 0 without setting *known.
    if (!name || !known || !model || count < 0 || (count > 0 && !args))
        return 0;
    if (std::strcmp(name, "p") == 0) {
        if (count != 1)
            return 0;
        const DevParamMap* param = model->getParamById(uint16_t(args[0]));
        if (!param)
            return 0;
        *known = true;
        // p(id) gives a parameter's value. An unknown id gives 0 without setting *known.
        return decisiveValue(param);
    }
    if (std::strcmp(name, "ver") == 0) {
        *known = true;
        // ver packs the device version as major * 256 + minor, so version 2.5 gives 517.
        return model->deviceMajor * 256 + model->deviceMinor;
    }
    if (std::strcmp(name, "min") == 0 || std::strcmp(name, "max") == 0) {
        if (count < 1)
            return 0;
        // "min" and "max" differ only in their second letter, which picks the direction.
        const bool smallest = name[1] == 'i';
        int32_t result = args[0];
        for (int i = 1; i < count; ++i)
            result = smallest ? qMin(result, args[i]) : qMax(result, args[i]);
        *known = true;
        return result;
    }
    if (std::strcmp(name, "in") == 0) {
        if (count < 2)
            return 0;
        *known = true;
        // in(x, a, b, ...) gives 1 when x equals any later argument, so in(3, 1, 3) is 1 and in(3,
        // 1, 2) is 0.
        for (int i = 1; i < count; ++i) {
            if (args[i] == args[0])
                return 1;
        }
        return 0;
    }
    return 0;
}

// ---- Refresh timing ---------------------------------------------------------

namespace {

// Adds elapsed milliseconds in 16-bit arithmetic; true when the period is due (and then
// starts counting again).
bool accumulate(int16_t* elapsed, int16_t period, int elapsedMs)
{
    // Once the sum reaches the period, the counter restarts at 0 and any excess is dropped. For
    // example, with period 500 and 400 ms elapsed, 250 ms more gives 650: the period is due and
    // the counter restarts at 0, not 150.
    const auto sum = static_cast<int16_t>(static_cast<uint16_t>(*elapsed + elapsedMs));
    if (sum < period) {
        *elapsed = sum;
        return false;
    }
    *elapsed = 0;
    return true;
}

} // namespace

void DeviceSettings::markRefresh(DevParamMap* param)
{
    if (param)
        param->flags |= ParamRefresh;
}

// Advances every parameter and item timer by elapsedMs and sets ParamRefresh on the parameters
// that came due. Returns true when anything came due, even when no parameter was found for an
// item.
bool DeviceSettings::refreshGuiParams(int elapsedMs)
{
    bool requested = false;
    for (DevParamMap& param : params) {
        // A parameter with no period keeps its counter at 0, so a period set later starts counting
        // from zero.
        if (param.refreshPeriod == 0) {
            param.refreshElapsed = 0;
            continue;
        }
        if (accumulate(&param.refreshElapsed, param.refreshPeriod, elapsedMs)) {
            param.flags |= ParamRefresh;
            requested = true;
        }
    }

    for (GuiParam& item : guiParams) {
        if (item.refresh == 0) {
            item.refreshElapsed = 0;
            continue;
        }
        if (!accumulate(&item.refreshElapsed, item.refresh, elapsedMs))
            continue;
        switch (item.itemType) {
        case ItemList:
        case ItemInt:
        case ItemChannel:
        case ItemButton:
        case ItemTime:
        case ItemDate:
        case ItemHidden: {
            // Hidden items carry their parameter in hidden.paramId, because keyParamId gives -1
            // for them.
            const int id = item.itemType == ItemHidden ? item.hidden.paramId : item.keyParamId();
            DevParamMap* param = getParamById(uint16_t(id));
            // A parameter with its own period is left to its own timer, but the refresh still
            // counts as requested.
            if (param && param->refreshPeriod == 0)
                markRefresh(param);
            requested = true;
            break;
        }
        case ItemChart:
        case ItemText: {
            const int values = item.itemType == ItemChart ? item.chart.values : item.textItem.values;
            DevParamMap* param = getParamById(uint16_t(item.keyParamId()));
            // Chart and text items cover a run of consecutive parameters, each found at the
            // previous address plus its size. For example, a 2-byte parameter at 100 leads to 102.
            // The walk stops after the given number of values, at the first address with no
            // parameter, or past 0xFFFF.
            for (int i = 0; i < values && param; ++i) {
                markRefresh(param);
                const uint32_t nextAddr = uint32_t(param->addr) + param->size;
                param = nextAddr > 0xFFFF ? nullptr : getDeviceParamByAddr(uint16_t(nextAddr));
            }
            requested = true;
            break;
        }
        default:
            break;
        }
    }
    return requested;
}

void DeviceSettings::setParamsRefreshable(short periodMs, bool onlyFlagged)
{
    // A period of 0 switches refreshing off for every parameter. Otherwise onlyFlagged limits
    // refreshing to command parameters, and without it both readable and command parameters
    // refresh.
    const bool onlyC = periodMs != 0 && onlyFlagged;
    for (DevParamMap& param : params) {
        const bool refreshed = onlyC ? (param.flags & ParamCommand) != 0
                                     : (param.flags & (ParamRead | ParamCommand)) != 0;
        param.refreshPeriod = refreshed ? periodMs : 0;
    }
}
