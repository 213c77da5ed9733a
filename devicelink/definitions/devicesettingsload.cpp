// Loading device definition files into a DeviceSettings model: the element callbacks,
// object selection and the loaders of the object kinds "Params", "Lang", "Lists",
// "Hidden", "Commands" and "Page".

#include "devicesettings.h"

#include "bteadeviceproxy.h"
#include "device.h"
#include "devicelinklog.h"
#include "imath.h"
#include "json_fs.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstring>

namespace {

using Members = Vector<JsonKeyValue*>;
using Elements = Vector<JsonValue*>;

// Compares without regard to case, so every key text, type name and language code matches in any
// case: "params", "Params" and "PARAMS" select the same loader.
bool sameText(const char* a, const char* b)
{
    return qstricmp(a, b) == 0;
}

// An integer member, or `fallback` when missing.
int32_t intOr(const char* key, Members* object, int32_t fallback)
{
    // A null result from findInt means no integer member under that key, which is how a missing
    // key falls back here.
    const int32_t* value = Json::findInt(key, object);
    return value ? *value : fallback;
}

// A member clamped into [min, max], or `fallback` when missing.
int32_t clampedOr(const char* key, Members* object, int32_t min, int32_t max, int32_t fallback)
{
    const int32_t* found = Json::findInt(key, object);
    if (!found)
        return fallback;
    int32_t value = *found;
    checkLimits(&value, min, max);
    return value;
}

uint8_t boolOf(const char* key, Members* object)
{
    // Any nonzero value gives 1 and a missing key gives 0: "align": 2 stores 1.
    return intOr(key, object, 0) != 0 ? 1 : 0;
}

// Whether an integer member, or an array of integers, holds `wanted`: 0 yes, 6 no,
// 4 when the member is neither.
int matchId(const char* key, Members* object, uint32_t wanted)
{
    // The file's value is compared as unsigned, so -1 in the file compares equal only to
    // 0xFFFFFFFF.
    if (const int32_t* value = Json::findInt(key, object))
        return uint32_t(*value) == wanted ? 0 : DeviceSettings::NotForDevice;
    if (Elements* values = Json::findArray(key, object)) {
        // Stops at the first element that is not an integer, so with "HW": [12, "x", 40] the 40 is
        // never looked at.
        for (int i = 0;; ++i) {
            const int32_t* value = Json::findInt(i, values);
            if (!value)
                break;
            if (uint32_t(*value) == wanted)
                return 0;
        }
        // Also the result for an empty array.
        return DeviceSettings::NotForDevice;
    }
    // A missing HW or Protocol key makes checkDevice, and so every loader that selects through it,
    // return MissingKey.
    return DeviceSettings::MissingKey;
}

// Integer member or array of integers into `out` (cleared first); false when neither.
template <typename T>
bool readIds(const char* key, Members* object, Vector<T>& out)
{
    // Clearing first means a key that is neither form leaves `out` empty instead of holding ids
    // from an earlier object.
    out.clear();
    if (const int32_t* value = Json::findInt(key, object)) {
        // T(*value) keeps only the width of T: for the uint8_t protocol list, 300 is stored as 44.
        out.append(T(*value));
        return true;
    }
    Elements* values = Json::findArray(key, object);
    if (!values)
        return false;
    for (int i = 0;; ++i) {
        const int32_t* value = Json::findInt(i, values);
        // A failing append ends the loop but still returns true with the ids read so far.
        if (!value || out.append(T(*value)) != 0)
            break;
    }
    return true;
}

void copyLanguage(char* field, const char* code)
{
    // All three bytes are cleared, so the code always ends in a terminator; a null code leaves the
    // field empty, which loadAllSettings uses to forget a chosen language.
    field[0] = field[1] = field[2] = '\0';
    if (!code)
        return;
    // At most two characters are copied: "english" becomes "en", "c" stays "c".
    for (int i = 0; i < 2 && code[i]; ++i)
        field[i] = code[i];
}

// Reads the keys of one page item; MissingKey or BadItem on failure.
int readItem(Members* object, const String& type, GuiParam& item)
{
    // Unlike intOr, this tells a missing key apart from a value of 0, so required keys can report
    // MissingKey.
    auto required = [object](const char* key, int32_t* out) {
        const int32_t* value = Json::findInt(key, object);
        if (!value)
            return false;
        *out = *value;
        return true;
    };

    if (const String* text = Json::findString("text", object))
        item.text.assign(*text);
    if (const String* showIf = Json::findString("show-if", object))
        item.showIf.assign(*showIf);
    item.paramGroup = uint8_t(clampedOr("paramGroup", object, 0, 255, 0));
    item.font = uint32_t(clampedOr("font", object, 0, 4, 0));
    item.width = uint8_t(clampedOr("width", object, 0, 255, 0));
    item.height = uint8_t(clampedOr("height", object, 0, 255, 0));
    // The integer is cut to its low 16 bits and read as signed: 70000 gives 4464, 40000 gives
    // -25536.
    item.refresh = int16_t(uint16_t(uint32_t(intOr("refresh", object, 0))));
    // Only exactly 1 sets read-only; unlike boolOf, "rd-only": 2 gives 0.
    item.readOnly = intOr("rd-only", object, 0) == 1 ? 1 : 0;
    // An unknown meaning text leaves meaning unchanged.
    if (const String* meaning = Json::findString("meaning", object)) {
        if (sameText(meaning->c_str(), "channel"))
            item.meaning = MeaningChannel;
        else if (sameText(meaning->c_str(), "fs-val"))
            item.meaning = MeaningFsVal;
        else if (sameText(meaning->c_str(), "reset"))
            item.meaning = MeaningReset;
    }

    // The type name chooses both itemType and the one union member written below; the other
    // members are not set for this item.
    const char* kind = type.c_str();
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    if (sameText(kind, "openRow")) {
        item.itemType = ItemOpenRow;
        if (!required("items", &a))
            return DeviceSettings::MissingKey;
        checkLimits(&a, 0, 4);
        item.openRow.items = uint8_t(a);
    } else if (sameText(kind, "label")) {
        item.itemType = ItemLabel;
        item.label.alignRight = boolOf("align", object);
        item.label.dynamic = boolOf("dynamic", object);
    } else if (sameText(kind, "link")) {
        item.itemType = ItemLink;
        if (!required("page", &a))
            return DeviceSettings::MissingKey;
        // Values outside 0 to 255 become 255 rather than wrapping: 300 and -1 both give 255.
        item.link.page = (a < 0 || a > 255) ? 255 : uint8_t(a);
        item.link.alignRight = boolOf("align", object);
        // A missing wizard gives 255; a present one keeps only its low byte.
        item.link.wizard = uint8_t(intOr("wizard", object, 255));
        const String* file = Json::findString("file", object);
        // A name of at most 7 characters plus its terminator fits file[8]; a longer name is not
        // copied and file keeps what the constructor left.
        if (file && file->length() <= uint32_t(DeviceSettings::kMaxPageFileName))
            std::memcpy(item.link.file, file->c_str(), file->length() + 1);
    } else if (sameText(kind, "list")) {
        item.itemType = ItemList;
        if (!required("paramId", &a))
            return DeviceSettings::MissingKey;
        item.list.paramId = uint16_t(a);
        item.list.flags = uint8_t((boolOf("dispAll", object) ? ListDispAll : 0)
                                  | (boolOf("confirm", object) ? ListConfirm : 0));
        // A channel-meaning list reads no listId, so the key may be absent there.
        if (item.meaning != MeaningChannel) {
            if (!required("listId", &b))
                return DeviceSettings::MissingKey;
            item.list.listId = uint16_t(b);
        }
    } else if (sameText(kind, "int")) {
        item.itemType = ItemInt;
        if (!required("paramId", &a) || !required("min", &b) || !required("max", &c))
            return DeviceSettings::MissingKey;
        item.intItem.paramId = uint16_t(a);
        item.intItem.min = b;
        item.intItem.max = c;
        // Decimals are clamped to 0 to 10; min and max are stored as read.
        item.intItem.decimals = uint8_t(clampedOr("decimals", object, 0, 10, 0));
    } else if (sameText(kind, "channel")) {
        item.itemType = ItemChannel;
        if (!required("paramId", &a))
            return DeviceSettings::MissingKey;
        item.channel.paramId = uint16_t(a);
        item.channel.valueId = uint16_t(intOr("valueId", object, 0));
        // prop defaults to 1 when the key is missing.
        item.channel.prop = uint8_t(intOr("prop", object, 1));
    } else if (sameText(kind, "command")) {
        item.itemType = ItemCommand;
        if (!required("commandId", &a) || !required("value", &b))
            return DeviceSettings::MissingKey;
        item.command.commandId = uint16_t(a);
        item.command.value = b;
        item.command.alignRight = boolOf("align", object);
        item.command.page = uint8_t(intOr("page", object, 0));
        item.command.wizard = uint8_t(intOr("wizard", object, 255));
    } else if (sameText(kind, "button")) {
        item.itemType = ItemButton;
        if (!required("paramId", &a))
            return DeviceSettings::MissingKey;
        item.button.paramId = uint16_t(a);
        // A missing bitNo gives 255.
        item.button.bitNo = uint8_t(intOr("bitNo", object, 255));
    } else if (sameText(kind, "time")) {
        item.itemType = ItemTime;
        if (!required("paramId", &a))
            return DeviceSettings::MissingKey;
        item.time.paramId = uint16_t(a);
        item.time.decimals = uint8_t(clampedOr("decimals", object, 0, 10, 0));
        // The hour part is allowed unless the file gives "hour": 0.
        item.time.allowHour = intOr("hour", object, 1) != 0 ? 1 : 0;
    } else if (sameText(kind, "date") || sameText(kind, "hidden")) {
        // Date and hidden items share the paramId rule and differ only in itemType and the union
        // member written.
        const bool date = sameText(kind, "date");
        item.itemType = date ? ItemDate : ItemHidden;
        if (!required("paramId", &a))
            return DeviceSettings::MissingKey;
        if (date)
            item.date.paramId = uint16_t(a);
        else
            item.hidden.paramId = uint16_t(a);
    } else if (sameText(kind, "input")) {
        item.itemType = ItemInput;
        if (!required("commandId", &a))
            return DeviceSettings::MissingKey;
        item.input.commandId = uint16_t(a);
    } else if (sameText(kind, "bitmap")) {
        item.itemType = ItemBitmap;
        // Bitmap items have no required keys; missing align and ext give 0.
        item.bitmap.align = uint8_t(intOr("align", object, 0));
        item.bitmap.ext = uint8_t(intOr("ext", object, 0));
    } else if (sameText(kind, "chart")) {
        item.itemType = ItemChart;
        if (!required("paramId", &a) || !required("values", &b))
            return DeviceSettings::MissingKey;
        item.chart.paramId = uint16_t(a);
        item.chart.values = uint8_t(b);
        // Same 16-bit cut as refresh: a min of 40000 is stored as -25536.
        item.chart.min = int16_t(uint16_t(uint32_t(intOr("min", object, 0))));
        item.chart.max = int16_t(uint16_t(uint32_t(intOr("max", object, 0))));
        item.chart.decimals = uint8_t(clampedOr("decimals", object, 0, 10, 0));
        // format is always 0; no key is read for it.
        item.chart.format = 0;
    } else if (sameText(kind, "text")) {
        item.itemType = ItemText;
        if (!required("paramId", &a) || !required("values", &b))
            return DeviceSettings::MissingKey;
        item.textItem.paramId = uint16_t(a);
        item.textItem.values = uint8_t(b);
        item.textItem.alignRight = boolOf("align", object);
    } else {
        // An unknown itemType string ends the whole page load with BadItem.
        return DeviceSettings::BadItem;
    }
    return DeviceSettings::Ok;
}

} // namespace

// ---- Selection --------------------------------------------------------------

int DeviceSettings::checkDevice(DeviceSettings* settings, Vector<JsonKeyValue*>* object, bool page)
{
    if (!settings || !object)
        return MissingKey;
    // HW is matched before Protocol and the first non-Ok result is returned, so an object for
    // other hardware reports NotForDevice even when its Protocol key is missing.
    int result = matchId("HW", object, settings->hwId);
    if (result != Ok)
        return result;
    result = matchId("Protocol", object, settings->protocol);
    if (result != Ok)
        return result;

    const String* lang = Json::findString("Lang", object);
    // Language is only checked once one has been chosen and the object names one; an object
    // without "Lang" is accepted in any language.
    if (settings->language[0] && lang) {
        // Each page-1 object records its language as the fallback until the fallback equals the
        // chosen language. Example: language "de", page 1 seen first in "en" sets fallback "en"
        // and is refused; a later "de" page 1 sets fallback "de" and is accepted.
        if (page) {
            const int32_t* id = Json::findInt("pageId", object);
            if (id && *id == 1 && !sameText(settings->language, settings->fallbackLanguage))
                copyLanguage(settings->fallbackLanguage, lang->c_str());
        }
        if (!sameText(lang->c_str(), settings->language))
            return NotForDevice;
    }

    const String* type = Json::findString("Type", object);
    const String* name = Json::findString("Name", object);
    if (type && name) {
        const int32_t* id = Json::findInt("pageId", object);
        // The name comes from a Params object or from the Page object of the wanted page; a later
        // matching object overwrites an earlier one.
        if (sameText(type->c_str(), "Params")
            || (sameText(type->c_str(), "Page") && id && *id == int32_t(settings->pageId)))
            settings->name.assign(*name);
    }
    return Ok;
}

int DeviceSettings::getCompatibleDevices(DeviceSettings* settings, Vector<JsonKeyValue*>* object)
{
    if (!settings || !object)
        return MissingKey;
    // Both lists are read even when the first is missing; loadParams ignores the result.
    const bool hw = readIds("HW", object, settings->compatibleHw);
    const bool protocols = readIds("Protocol", object, settings->compatibleProtocols);
    return hw && protocols ? Ok : MissingKey;
}

// ---- Object loaders ---------------------------------------------------------

// The common start of the Params, Lists, Hidden and Commands objects: *data stays null
// (and the result is what the loader returns) when the object was loaded before, is
// meant for another device or has no "Data" array.
int DeviceSettings::sectionData(DeviceSettings* settings, Vector<JsonKeyValue*>* object,
                                uint8_t loadedFlag, Vector<JsonValue*>** data)
{
    *data = nullptr;
    // A section already flagged as loaded is skipped with Ok and no data, which is how a second
    // parse avoids reading the same table twice.
    if (settings->loadedFlags & loadedFlag)
        return Ok;
    const int selected = checkDevice(settings, object, false);
    // NotForDevice becomes Ok so objects for other devices or languages are skipped silently;
    // other failures are passed on.
    if (selected != Ok)
        return selected == NotForDevice ? Ok : selected;
    *data = Json::findArray("Data", object);
    return *data ? Ok : MissingKey;
}

int DeviceSettings::loadParams(DeviceSettings* settings, Vector<JsonKeyValue*>* object)
{
    Elements* data = nullptr;
    // Without data the result of sectionData is returned as is; with data it was Ok.
    if (const int result = sectionData(settings, object, LoadedParams, &data); !data)
        return result;
    getCompatibleDevices(settings, object);

    for (int i = 0;; ++i) {
        Members* entry = Json::findObject(i, data);
        if (!entry)
            break;
        const int32_t* id = Json::findInt("paramId", entry);
        if (!id)
            return MissingKey;
        // Entries with paramId 0 are skipped before the other keys are checked.
        if (*id == 0)
            continue;
        const int32_t* addr = Json::findInt("addr", entry);
        const int32_t* size = Json::findInt("size", entry);
        const String* spec = Json::findString("spec", entry);
        // One bad entry aborts the object with MissingKey; entries appended before it remain until
        // the caller's failLoad resets the model.
        if (*id < 1 || *id > 65535 || !addr || *addr < 0 || *addr > 65535 || !size || *size < 1
            || *size > 4 || !spec)
            return MissingKey;
        DevParamMap param;
        param.paramId = uint16_t(*id);
        param.addr = uint16_t(*addr);
        param.size = uint8_t(*size);
        // Letters are read in any case and unknown letters are ignored: "RWf" gives flags 0x83
        // (read, write, float).
        for (const char* letter = spec->c_str(); *letter; ++letter) {
            switch (*letter) {
            case 'R': case 'r': param.flags |= ParamRead; break;
            case 'W': case 'w': param.flags |= ParamWrite; break;
            case 'C': case 'c': param.flags |= ParamCommand; break;
            case 'F': case 'f': param.flags |= ParamFloat; break;
            case 'B': case 'b': param.flags2 |= ParamLetterB; break;
            case 'D': case 'd': param.flags2 |= ParamLetterD; break;
            default: break;
            }
        }
        if (const String* desc = Json::findString("desc", entry))
            param.desc = QString::fromUtf8(desc->c_str());
        // A nonzero append result means the table could not grow, reported as NotOpened.
        if (settings->params.append(param) != 0)
            return NotOpened;
    }
    // "load" items of a page in the same file look parameters up by id.
    settings->updateParamMapIndexes();
    return Ok;
}

int DeviceSettings::loadLanguages(DeviceSettings* settings, Vector<JsonKeyValue*>* object)
{
    // The "Data" array is required even when a language is already chosen.
    Elements* data = Json::findArray("Data", object);
    if (!data)
        return MissingKey;
    // The language is chosen once per model: the entry equal to the program language, else the
    // first entry. With ["en", "de"] and program "cz" the choice is "en".
    if (!settings->language[0]) {
        const QByteArray program = programLanguage().toUtf8();
        const String* chosen = nullptr;
        for (int i = 0;; ++i) {
            const String* code = Json::findString(i, data);
            if (!code)
                break;
            if (sameText(code->c_str(), program.constData())) {
                chosen = code;
                break;
            }
        }
        if (!chosen)
            chosen = Json::findString(0, data);
        if (chosen)
            copyLanguage(settings->language, chosen->c_str());
    }
    // Each "Version" entry is read as [protocol, major, minor]; the first complete entry for the
    // device's protocol sets the required version, and without one the previous values stay.
    if (Elements* versions = Json::findArray("Version", object)) {
        for (int i = 0;; ++i) {
            Elements* entry = Json::findArray(i, versions);
            if (!entry)
                break;
            const int32_t* entryProtocol = Json::findInt(0, entry);
            const int32_t* major = Json::findInt(1, entry);
            const int32_t* minor = Json::findInt(2, entry);
            if (entryProtocol && major && minor && uint32_t(*entryProtocol) == settings->protocol) {
                settings->requiredMajor = uint8_t(*major);
                settings->requiredMinor = uint8_t(*minor);
                break;
            }
        }
    }
    return Ok;
}

int DeviceSettings::loadLists(DeviceSettings* settings, Vector<JsonKeyValue*>* object)
{
    Elements* data = nullptr;
    if (const int result = sectionData(settings, object, LoadedLists, &data); !data)
        return result;
    for (int i = 0;; ++i) {
        Members* entry = Json::findObject(i, data);
        if (!entry)
            break;
        const int32_t* id = Json::findInt("id", entry);
        Elements* keys = Json::findArray("keys", entry);
        if (!id || !keys)
            return MissingKey;
        DevList list;
        // The id keeps its low 16 bits as a signed value: 40000 is stored as -25536.
        list.id = int16_t(uint16_t(uint32_t(*id)));
        for (int k = 0;; ++k) {
            const String* key = Json::findString(k, keys);
            if (!key)
                break;
            // Keys are read until the first element that is not a string.
            if (list.keys.append(*key) != 0)
                return NotOpened;
        }
        if (Elements* values = Json::findArray("values", entry)) {
            for (int k = 0;; ++k) {
                const int32_t* value = Json::findInt(k, values);
                if (!value)
                    break;
                if (list.values.append(int16_t(uint16_t(uint32_t(*value)))) != 0)
                    return NotOpened;
            }
            // A "values" array must have exactly one value per key; with no "values" key the list
            // is kept with values empty.
            if (list.values.isEmpty() || list.values.count() != list.keys.count())
                return BadItem;
        }
        if (settings->lists.append(list) != 0)
            return NotOpened;
    }
    return Ok;
}

int DeviceSettings::loadHidden(DeviceSettings* settings, Vector<JsonKeyValue*>* object)
{
    Elements* data = nullptr;
    if (const int result = sectionData(settings, object, LoadedHidden, &data); !data)
        return result;
    // The position in kKeys plus one is the HiddenConditionKind: "values" gives HideIfValue,
    // "params" gives HideParam.
    static const char* const kKeys[] = {"values", "valuesNot", "paramGroup", "params"};
    for (int i = 0;; ++i) {
        Members* entry = Json::findObject(i, data);
        if (!entry)
            break;
        const int32_t* id = Json::findInt("paramId", entry);
        // Negative ids are refused; ids above 32767 wrap into a negative int16_t when stored.
        if (!id || *id < 0)
            return MissingKey;
        HiddenRule rule;
        rule.paramId = int16_t(uint16_t(uint32_t(*id)));
        rule.cond = clampedOr("cond", entry, 0, 3, 0);
        for (int kind = 0; kind < 4; ++kind) {
            Elements* values = Json::findArray(kKeys[kind], entry);
            // A missing array skips that kind; conditions are appended in kKeys order, so all
            // "values" conditions precede all "valuesNot" ones.
            for (int k = 0; values; ++k) {
                const int32_t* value = Json::findInt(k, values);
                if (!value)
                    break;
                HiddenCondition condition;
                condition.kind = kind + 1;
                condition.value = uint32_t(*value);
                if (rule.conditions.append(condition) != 0)
                    return NotOpened;
            }
        }
        if (settings->hiddenRules.append(rule) != 0)
            return NotOpened;
    }
    return Ok;
}

int DeviceSettings::loadCommands(DeviceSettings* settings, Vector<JsonKeyValue*>* object)
{
    Elements* data = nullptr;
    if (const int result = sectionData(settings, object, LoadedCommands, &data); !data)
        return result;
    for (int i = 0;; ++i) {
        Members* entry = Json::findObject(i, data);
        if (!entry)
            break;
        const int32_t* addr = Json::findInt("addr", entry);
        const int32_t* size = Json::findInt("size", entry);
        const int32_t* id = Json::findInt("id", entry);
        if (!addr || *addr < 0 || !size || *size < 1 || *size > 4 || !id || *id < 0)
            return MissingKey;
        DevCommand command;
        // Each command is tagged with the model's deviceId, which loadAllSettings and
        // loadDeviceSettings set before parsing.
        command.deviceId = settings->deviceId;
        command.addr = uint16_t(*addr);
        command.size = uint8_t(*size);
        // Only the low 8 bits of id are kept: 300 is stored as 44.
        command.id = uint8_t(*id);
        command.flags = uint8_t((boolOf("enableSwitch", entry) ? CommandEnableSwitch : 0)
                                | (boolOf("proportional", entry) ? CommandProportional : 0)
                                | (boolOf("confirm", entry) ? CommandConfirm : 0));
        command.interval = uint8_t(clampedOr("interval", entry, 0, 255, 0));
        command.value = intOr("value", entry, 0);
        if (const String* text = Json::findString("text", entry))
            command.text.assign(*text);
        if (settings->commands.append(command) != 0)
            return NotOpened;
    }
    return Ok;
}

int DeviceSettings::loadPage(DeviceSettings* settings, Vector<JsonKeyValue*>* object)
{
    // page = true lets page-1 objects record the fallback language even when refused for their
    // language.
    const int selected = checkDevice(settings, object, true);
    if (selected != Ok)
        return selected == NotForDevice ? Ok : selected;
    Elements* data = Json::findArray("Data", object);
    const int32_t* id = Json::findInt("pageId", object);
    // Data and pageId are required before the page number is compared, so a broken object for
    // another page still fails.
    if (!data || !id)
        return MissingKey;
    // Another page of the same device is skipped with Ok; LoadedPage stays unset and
    // loadAllSettings reads that as page not found.
    if (*id != int32_t(settings->pageId))
        return Ok;

    for (int i = 0;; ++i) {
        Members* entry = Json::findObject(i, data);
        if (!entry)
            break;
        const String* type = Json::findString("itemType", entry);
        if (!type)
            return MissingKey;
        // "load" items add no page item: they mark existing parameters for reading and drop
        // ParamValid and ParamChanged so the value is read fresh. Ids not in the parameter table
        // are ignored, so a Params object must come earlier in the file.
        if (sameText(type->c_str(), "load")) {
            Vector<uint16_t> ids;
            readIds("paramId", entry, ids);
            for (const uint16_t paramId : ids) {
                if (DevParamMap* param = settings->getParamById(paramId)) {
                    param->flags |= ParamRead | ParamRefresh;
                    param->flags &= uint8_t(~(ParamValid | ParamChanged));
                }
            }
            continue;
        }
        GuiParam item;
        // The first bad item aborts the page; items appended before it stay until failLoad resets
        // the model.
        const int result = readItem(entry, *type, item);
        if (result != Ok)
            return result;
        if (settings->guiParams.append(item) != 0)
            return NotOpened;
    }
    // Set only after every item was read.
    settings->loadedFlags |= LoadedPage;
    return Ok;
}

// ---- Element callbacks ------------------------------------------------------

namespace {

typedef int (*ObjectLoader)(DeviceSettings*, Vector<JsonKeyValue*>*);

bool dispatch(JsonValue* value, JsonError* error, void* user, bool properties)
{
    // Values that are not objects, or a call without a model, return true.
    Members* object = value ? value->getObject() : nullptr;
    if (!object || !user)
        return true;
    const String* type = Json::findString("Type", object);
    if (!type)
        return true;
    struct Kind
    {
        const char* name;
        ObjectLoader loader;
        bool property;
    };
    static const Kind kinds[] = {
        {"Params", DeviceSettings::loadParams, true},
        {"Lang", DeviceSettings::loadLanguages, true},
        {"Page", DeviceSettings::loadPage, false},
        {"Lists", DeviceSettings::loadLists, false},
        {"Hidden", DeviceSettings::loadHidden, false},
        {"Commands", DeviceSettings::loadCommands, false},
    };
    for (const Kind& kind : kinds) {
        if (!sameText(type->c_str(), kind.name))
            continue;
        // In properties mode only Params and Lang are loaded; other known types return false
        // without calling a loader.
        if (properties && !kind.property)
            return false;
        const int result = kind.loader(static_cast<DeviceSettings*>(user), object);
        // A loader's Result number is stored into the parser's error code by a cast to ErrorCode.
        if (result != DeviceSettings::Ok && error)
            error->code = static_cast<ErrorCode>(result);
        return false;
    }
    // An object with an unknown Type also returns false.
    return false;
}

} // namespace

bool DeviceSettings::LoadCallback(JsonValue* value, JsonError* error, void* settings)
{
    return dispatch(value, error, settings, false);
}

bool DeviceSettings::LoadPropertiesCallback(JsonValue* value, JsonError* error, void* settings)
{
    return dispatch(value, error, settings, true);
}

// ---- Loads ------------------------------------------------------------------

int DeviceSettings::parseDefinition(const QByteArray& fileName, bool properties)
{
    // The name is checked before any path is built; errorLine 1 marks a failure that has no parse
    // line of its own.
    if (!isPlainFileName(fileName)) {
        qCWarning(lcDefinitions, "Device definition file name refused");
        errorLine = 1;
        return NotOpened;
    }
    // The path is the definition folder plus the name plus ".bin".
    QFile file(QDir(definitionFolder()).filePath(QString::fromUtf8(fileName) + QStringLiteral(".bin")));
    BTEADeviceProxy proxy(&file);
    Json json;
    // The chunks are read through the proxy over the file, and each parsed element goes to the
    // callback with this model as user data.
    const ErrorCode code = json.Parse(ReadChunk, properties ? LoadPropertiesCallback : LoadCallback,
                                      &proxy, this);
    if (code == ERR_OK)
        return Ok;
    if (code == ERR_NO_DEVICE) {
        errorLine = 1;
        return NotOpened;
    }
    // Any other parse error reports ParseFailed with the parser's line.
    errorLine = json.getLine();
    return ParseFailed;
}

void DeviceSettings::finishLoad()
{
    // All four section flags are set, so a later loadAllSettings for the same hardware and
    // protocol keeps these tables and reloads only the page.
    sortParams();
    loadedFlags |= LoadedParams | LoadedLists | LoadedHidden | LoadedCommands;
}

int DeviceSettings::failLoad(int result)
{
    // errorLine is saved around reset so the caller still sees where the load failed.
    const int32_t line = errorLine;
    reset();
    errorLine = line;
    return result;
}

int DeviceSettings::loadAllSettings(const Device* device, unsigned char page, const char* file,
                                    bool firstLoad)
{
    // Name and page items are cleared on every call, also when the tables are reused.
    name.clear();
    guiParams.clear();
    loadedFlags &= uint8_t(~LoadedPage);

    const uint16_t deviceHw = device ? device->versionHW : 0;
    const uint8_t deviceProtocol = device ? device->protocol : 0;
    // A full reload happens for a different hardware id or protocol, or when forced; opening page
    // 2 of the same device keeps params, lists, hidden rules and commands.
    const bool full = deviceHw != hwId || deviceProtocol != protocol || firstLoad;
    if (full) {
        clearDefinition();
        loadedFlags &= uint8_t(~(LoadedParams | LoadedLists | LoadedHidden | LoadedCommands));
        if (firstLoad) {
            // Clearing both languages makes loadLanguages choose again and checkDevice record a
            // new fallback.
            copyLanguage(language, nullptr);
            copyLanguage(fallbackLanguage, nullptr);
        }
    }

    hwId = deviceHw;
    protocol = deviceProtocol;
    deviceId = device ? device->id : 0;
    deviceMinor = device ? device->versionL : 0;
    deviceMajor = device ? device->versionH : 0;
    errorLine = 0;
    // A null device gives 0 here, so device is non-null below this return.
    if (hwId == 0 || protocol == 0)
        return NoIdentity;
    pageId = page;

    // qstrnlen bounds the name by the field size, so a name filling the whole field without a
    // terminator still gives a valid length.
    const QByteArray deviceFile(device->name, int(qstrnlen(device->name, sizeof(device->name))));
    if (full) {
        // A definition that does not parse fails the load even when the page comes from
        // another file: its parameter table would be incomplete.
        const int result = parseDefinition(deviceFile, false);
        if (result != Ok)
            return failLoad(result);
        // The device's own file held the wanted page in the chosen language, so no second parse is
        // needed.
        if (loadedFlags & LoadedPage) {
            finishLoad();
            return Ok;
        }
        // The page was not found in the chosen language; the second parse uses the fallback.
        // Example: language "cz", page 1 only in "en" gives a second parse in "en".
        if (fallbackLanguage[0])
            copyLanguage(language, fallbackLanguage);
    }

    // Params and Hidden are flagged before the second parse so its Params and Hidden objects are
    // skipped; Lists and Commands are not flagged here, so those objects in the next file are
    // loaded.
    loadedFlags |= LoadedParams | LoadedHidden;
    // A null or empty file name means the device's own file.
    const QByteArray pageFile = file && *file ? QByteArray(file) : deviceFile;
    const int result = parseDefinition(pageFile, false);
    if (result != Ok)
        return failLoad(result);
    if (loadedFlags & LoadedPage) {
        finishLoad();
        return Ok;
    }
    // Neither parse produced the page, so the model is reset and NotForDevice returned.
    return failLoad(NotForDevice);
}

int DeviceSettings::loadDeviceSettings(const Device* device)
{
    // Every table is cleared each time; the chosen languages are kept.
    name.clear();
    clearDefinition();
    guiParams.clear();
    loadedFlags &= uint8_t(~(LoadedParams | LoadedPage | LoadedLists | LoadedHidden | LoadedCommands));
    hwId = device ? device->versionHW : 0;
    protocol = device ? device->protocol : 0;
    deviceId = device ? device->id : 0;
    errorLine = 0;
    pageId = 0;
    // A null device gives 0 identity and returns here, before device->name is read.
    if (hwId == 0 || protocol == 0)
        return NoIdentity;
    const QByteArray deviceFile(device->name, int(qstrnlen(device->name, sizeof(device->name))));
    // Properties mode loads only Params and Lang objects.
    const int result = parseDefinition(deviceFile, true);
    if (result != Ok)
        return failLoad(result);
    sortParams();
    // Only LoadedParams is set; the page, lists, hidden rules and commands stay unloaded.
    loadedFlags |= LoadedParams;
    return Ok;
}
