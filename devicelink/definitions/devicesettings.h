#ifndef DEVICESETTINGS_H
#define DEVICESETTINGS_H

#include "json.h"
#include "stringcpp.h"
#include "vector.h"

#include <QMetaType>
#include <QString>
#include <QVector>

#include <cstdint>

struct Device;

// Flag bits of DevParamMap::flags.
enum DevParamFlag : uint8_t {
    ParamRead = 0x01,         // R: readable
    ParamWrite = 0x02,        // W: writable
    ParamCommand = 0x04,      // C; also a parameter the serial worker gave up reading
    ParamWritePending = 0x08, // the held value must be written to the device
    ParamValid = 0x10,        // the held value came from the device
    ParamChanged = 0x20,      // to be reported to the windows
    ParamRefresh = 0x40,      // to be read again
    ParamFloat = 0x80         // F: the value is a 32-bit float
};

// Flag bits of DevParamMap::flags2 (shown in the raw parameter table only).
enum DevParamFlag2 : uint8_t {
    ParamLetterB = 0x01,
    ParamLetterD = 0x02
};

// One device parameter. Copied freely; a QVector of them travels between the device
// windows and the serial worker as "DevParamVector".
struct DevParamMap
{
    uint16_t paramId = 0;     // the definition's id, 1 to 65535
    uint16_t addr = 0;        // bus address of the first byte
    uint8_t size = 0;         // 1 to 4 bytes
    uint32_t value = 0;       // low byte / low 16 bits (signed) / 32 bits, float bits with F
    uint8_t flags = 0;        // DevParamFlag
    uint8_t flags2 = 0;       // DevParamFlag2
    uint8_t readAttempts = 0; // unanswered reads, kept by the serial worker
    QString desc;
    int16_t refreshPeriod = 0;  // ms between re-reads, 0: none
    int16_t refreshElapsed = 0; // ms accumulated towards refreshPeriod
    QString extraText;

    bool isFloat() const { return (flags & ParamFloat) != 0; }
    // The value as an integer: 1- and 2-byte values sign-extended, a float truncated toward
    // zero (NaN gives 0, values beyond the range the nearer bound), else signed 32-bit.
    int32_t intValue() const;
    float floatValue() const;
    void setFloatValue(float f);
    // Stores an integer in the parameter's width (low byte, low 16 bits or all 32 bits).
    void setIntValue(int32_t v);
};

typedef QVector<DevParamMap> DevParamVector;

// A float truncated toward zero into a signed 32-bit integer without undefined
// behaviour: NaN gives 0, values beyond the range the nearer bound.
int32_t truncateFloat(float f);

struct ParamIndexEntry
{
    uint16_t paramId = 0;
    uint16_t position = 0; // index into DeviceSettings::params
};

// One value list of a definition.
struct DevList
{
    DevList() = default;
    // A copy never shares the original's key pointers; getListbox rebuilds them.
    DevList(const DevList& other) : id(other.id), keys(other.keys), values(other.values) {}
    DevList& operator=(const DevList& other)
    {
        id = other.id;
        keys = other.keys;
        values = other.values;
        keyPointers.clear();
        return *this;
    }

    int16_t id = 0;
    Vector<String> keys;
    Vector<int16_t> values; // one per key, or empty
    Vector<const char*> keyPointers;
};

// Kinds of HiddenCondition.
enum HiddenConditionKind : int32_t {
    HideIfValue = 1,    // hide when the deciding value is one of these
    HideIfNotValue = 2, // hide when it is none of these
    HideGroup = 3,      // the rule targets items of this parameter group
    HideParam = 4       // the rule targets items with this key parameter
};

struct HiddenCondition
{
    int32_t kind = 0;
    uint32_t value = 0;
};

struct HiddenRule
{
    int16_t paramId = 0; // the parameter whose value decides
    int32_t cond = 0;    // 0 to 3, kept as read
    Vector<HiddenCondition> conditions;
};

// Flag bits of DevCommand::flags.
enum DevCommandFlag : uint8_t {
    CommandEnableSwitch = 0x01,
    CommandProportional = 0x02,
    CommandConfirm = 0x04
};

// One device command: a value written to a bus address that is not a parameter.
struct DevCommand
{
    uint32_t deviceId = 0;
    uint16_t addr = 0;
    uint8_t id = 0;    // the file's "id", low 8 bits
    uint8_t size = 0;  // 1 to 4
    uint8_t flags = 0; // DevCommandFlag
    uint8_t interval = 0;
    int32_t value = 0;
    String text;
};

// Item types of a configuration page (15 does not exist).
enum GuiItemType : uint32_t {
    ItemOpenRow = 1,
    ItemLabel = 2,
    ItemLink = 3,
    ItemList = 4,
    ItemInt = 5,
    ItemChannel = 6,
    ItemCommand = 7,
    ItemButton = 8,
    ItemTime = 9,
    ItemDate = 10,
    ItemInput = 11,
    ItemHidden = 12,
    ItemBitmap = 13,
    ItemChart = 14,
    ItemText = 16
};

// Meanings of a page item.
enum GuiItemMeaning : uint32_t {
    MeaningNone = 0,
    MeaningChannel = 1,
    MeaningFsVal = 2,
    MeaningReset = 3
};

// Flag bits of GuiParam::list.flags.
enum GuiListFlag : uint8_t {
    ListDispAll = 0x01,
    ListConfirm = 0x02
};

// Item data of each type.
struct GuiOpenRow { uint8_t items; };
struct GuiLabel { uint8_t alignRight; uint8_t dynamic; };
struct GuiLink { uint8_t page; uint8_t alignRight; uint8_t wizard; char file[8]; };
struct GuiList { uint16_t paramId; uint16_t listId; uint8_t flags; };
struct GuiInt { uint16_t paramId; int32_t min; int32_t max; uint8_t decimals; };
struct GuiChannel { uint16_t paramId; uint16_t valueId; uint8_t prop; };
struct GuiCommand { uint16_t commandId; int32_t value; uint8_t alignRight; uint8_t wizard; uint8_t page; };
struct GuiButton { uint16_t paramId; uint8_t bitNo; };
struct GuiTime { uint16_t paramId; uint8_t allowHour; uint8_t decimals; };
struct GuiDate { uint16_t paramId; };
struct GuiInput { uint16_t commandId; };
struct GuiHidden { uint16_t paramId; };
struct GuiBitmap { uint8_t align; uint8_t ext; }; // ext: 0x04 jpg, 0x02 png, 0x01 bmp
struct GuiChart { uint16_t paramId; uint8_t values; int16_t min; int16_t max; uint8_t decimals; uint8_t format; };
struct GuiText { uint16_t paramId; uint8_t values; uint8_t alignRight; };

// One item of the loaded configuration page. Read the member of the union that the
// item's type names (openRow for ItemOpenRow, link for ItemLink, ...).
struct GuiParam
{
    GuiParam();

    String text;
    String showIf;          // "show-if" expression, empty when none
    uint8_t paramGroup = 0; // 0: no group
    uint8_t width = 0;
    uint8_t height = 0;
    uint32_t font = 0;      // 0 to 4
    uint32_t meaning = 0;   // GuiItemMeaning
    int16_t refresh = 0;    // ms between re-reads of the item's parameters
    int16_t refreshElapsed = 0;
    uint32_t itemType = 0;  // GuiItemType
    uint8_t readOnly = 0;
    union {
        GuiOpenRow openRow;
        GuiLabel label;
        GuiLink link;
        GuiList list;
        GuiInt intItem;
        GuiChannel channel;
        GuiCommand command;
        GuiButton button;
        GuiTime time;
        GuiDate date;
        GuiInput input;
        GuiHidden hidden;
        GuiBitmap bitmap;
        GuiChart chart;
        GuiText textItem;
        unsigned char data[16];
    };

    // The item's key parameter id (types list, int, channel, button, time, date, chart and
    // text), or -1 for types without one.
    int keyParamId() const;
};

// The in-memory definition of one bus device: parameter table, value lists, hidden rules,
// commands, the items of the loaded configuration page and the identity of the device it
// was loaded for. A plain value: copying copies every table; the copy is what crosses to
// the serial worker ("DeviceSettings"). One thread at a time uses a model.
//
// Definitions are files "<device name>.bin" in the folder "Devices" beside the program
// (see setDefinitionFolder), plain or enciphered (BTEADeviceProxy).
class DeviceSettings
{
public:
    // Bits of loadedFlags.
    enum LoadedFlag : uint8_t {
        LoadedParams = 0x01,
        LoadedPage = 0x02,
        LoadedLists = 0x04,
        LoadedHidden = 0x08,
        LoadedCommands = 0x10
    };

    // Results of the loads, the DevConfig files and the object loaders.
    enum Result : int {
        Ok = 0,
        BadItem = 1,          // unknown "itemType", list counts that differ
        NoIdentity = 2,       // device without hardware id or protocol; DevConfig for another device
        MissingKey = 4,       // a required key missing or out of range
        NotOpened = 5,        // file could not be opened / created; a table that cannot grow
        NotForDevice = 6,     // object for another device or language; page not found; bad DevConfig
        NoDefinition = 7,     // export without a loaded definition
        WriteFailed = 18,     // export write error
        ParseFailed = 19      // not valid JSON (also a bad header or wrong key), or a loader error
    };

    static constexpr int kMaxPageFileName = 7;

    DeviceSettings();

    // Empties every table (storage kept) and the identity; keeps the chosen languages.
    int reset();

    DevParamMap* getParamById(uint16_t id);
    DevParamMap* getDeviceParamByAddr(uint16_t addr, int* index = nullptr);
    DevParamMap* getDeviceParam(int i);
    DevCommand* getCommandById(uint16_t id);
    // The key texts of a value list (valid until the next call for that list or a
    // reload); *count the number of keys; *values the list's values when it has one per
    // key, else null. Null for an unknown id (then *count is left alone).
    const char** getListbox(uint16_t id, int* count, short** values);
    GuiParam* getGuiParam(int i);
    bool isGuiItemVisible(GuiParam* item);
    bool isGuiItemReadOnly(GuiParam* item);

    // Value of an expression; 0 (and a debug line) when it does not evaluate.
    int parseExpr(String& text);
    static int32_t ExprParseId(const char* name, int count, int32_t* args, bool* known,
                               void* settings);

    // Refresh timing for the serial worker: true when a read was requested.
    bool refreshGuiParams(int elapsedMs);
    void setParamsRefreshable(short periodMs, bool onlyFlagged);
    void updateParamMapIndexes();

    // Loads the definition of `device` and its page `pageId` (from the page file `file`
    // plus ".bin" when given, else the device's own file). `firstLoad` forces a full
    // reload and a new choice of language. 0, or a Result (2, 5, 6, 19).
    int loadAllSettings(const Device* device, unsigned char pageId, const char* file,
                        bool firstLoad);
    // Loads only the parameter table and languages, for the raw parameter table.
    int loadDeviceSettings(const Device* device);

    // DevConfig files: file names in the local 8-bit encoding.
    int exportDevice(const char* fileName, const char* name);
    int importDevice(const char* fileName);

    // Object selection and loaders (the JSON element callbacks call them).
    static int checkDevice(DeviceSettings* settings, Vector<JsonKeyValue*>* object, bool page);
    static int sectionData(DeviceSettings* settings, Vector<JsonKeyValue*>* object,
                           uint8_t loadedFlag, Vector<JsonValue*>** data);
    static int getCompatibleDevices(DeviceSettings* settings, Vector<JsonKeyValue*>* object);
    static int loadParams(DeviceSettings* settings, Vector<JsonKeyValue*>* object);
    static int loadLanguages(DeviceSettings* settings, Vector<JsonKeyValue*>* object);
    static int loadPage(DeviceSettings* settings, Vector<JsonKeyValue*>* object);
    static int loadLists(DeviceSettings* settings, Vector<JsonKeyValue*>* object);
    static int loadHidden(DeviceSettings* settings, Vector<JsonKeyValue*>* object);
    static int loadCommands(DeviceSettings* settings, Vector<JsonKeyValue*>* object);
    static bool LoadCallback(JsonValue* value, JsonError* error, void* settings);
    static bool LoadPropertiesCallback(JsonValue* value, JsonError* error, void* settings);

    // Folder of the definition files; by default "Devices" beside the program.
    static void setDefinitionFolder(const QString& folder);
    static QString definitionFolder();
    // The program language the definition texts are chosen for (two letters; by default
    // from the default locale, "cs" given as "cz").
    static void setProgramLanguage(const QString& code);
    static QString programLanguage();
    // True for a name that can be used as a definition file name: not empty, no path
    // separator, no "..", no control byte.
    static bool isPlainFileName(const QByteArray& name);

    uint32_t hwId = 0;
    uint32_t protocol = 0;
    uint8_t requiredMinor = 0;
    uint8_t requiredMajor = 0;
    uint8_t deviceMinor = 0;
    uint8_t deviceMajor = 0;
    uint32_t deviceId = 0;
    uint8_t pageId = 0;
    int32_t errorLine = 0;
    String name;
    uint8_t loadedFlags = 0;
    char language[3] = {};
    char fallbackLanguage[3] = {};
    Vector<DevParamMap> params;
    Vector<ParamIndexEntry> paramIndex;
    Vector<DevList> lists;
    Vector<HiddenRule> hiddenRules;
    Vector<DevCommand> commands;
    Vector<GuiParam> guiParams;
    Vector<uint16_t> compatibleHw;
    Vector<uint8_t> compatibleProtocols;

private:
    int parseDefinition(const QByteArray& fileName, bool properties);
    void finishLoad();
    int failLoad(int result);
    void clearDefinition();
    void sortParams();
    bool hidesItem(const HiddenRule& rule, const GuiParam* item);
    void markRefresh(DevParamMap* param);
};

Q_DECLARE_METATYPE(DevParamMap)
Q_DECLARE_METATYPE(DevParamVector)
Q_DECLARE_METATYPE(DeviceSettings)

#endif // DEVICESETTINGS_H
