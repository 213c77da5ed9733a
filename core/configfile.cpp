// Reading and writing "config.jsn".

#include "config.h"

#include "json.h"
#include "json_fs.h"
#include "jsonsavefile.h"
#include "weburl.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

// Uses the String's stored length rather than scanning for a terminating NUL.
QString utf8(const String* text)
{
    return QString::fromUtf8(text->c_str(), int(text->length()));
}

// Raw bytes for the percent-encoded window keys; no decoding happens here.
QByteArray bytes(const String* text)
{
    return QByteArray(text->c_str(), int(text->length()));
}

void writeString(Json& json, const char* key, const QByteArray& value)
{
    json.openObjectVar(key);
    json.addString(value.constData());
    json.closeObjectVar();
}

void writeInt(Json& json, const char* key, int32_t value)
{
    json.openObjectVar(key);
    json.addInt(value);
    json.closeObjectVar();
}

} // namespace

QString Config::defaultUpdateServer()
{
    return normalizeUpdateServer(QStringLiteral(KADREL_UPDATE_SERVER));
}

QString Config::normalizeUpdateServer(const QString& address)
{
    // Surrounding spaces and every trailing '/' go first, so a host written with one or more
    // closing slashes still has an empty path and passes the check below.
    QString text = address.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    // Anything beyond scheme and host (a path, query, fragment or user info) gives an empty
    // result, as does an address WebUrl does not take as a web address.
    if (!WebUrl::isWebAddress(url) || !url.path().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return QString();
    return url.toString();
}

int Config::load()
{
    QFile file(m_settingsPath);
    // A missing file still applies theme 0, so the first run gets a style sheet.
    if (!file.exists()) {
        setCurrentThemeIndex(0);
        return ERR_DOCUMENT;
    }
    Json json;
    const ErrorCode parsed = json.Parse(ReadChunk, nullptr, &file);
    // Only a parsed document whose root is an object is used; anything else ends like a missing
    // file.
    Vector<JsonKeyValue*>* root = parsed == ERR_OK ? json.getRoot()->getObject() : nullptr;
    if (!root) {
        setCurrentThemeIndex(0);
        return ERR_DOCUMENT;
    }

    const String* text = Json::findString("Version", root);
    // A missing Version reads as 0.0.0.
    fileVersion = text ? QVersionNumber::fromString(utf8(text)) : QVersionNumber(0, 0, 0);

    text = Json::findString("Opendir", root);
    lastDir = text ? utf8(text) : QString();
    text = Json::findString("Exportdir", root);
    // Without the key the default export folder is set again, as the constructor did.
    exportDir = text ? utf8(text) : configLocation() + QDir::separator() + QStringLiteral("Export");
    text = Json::findString("Bmp-Export-Path", root);
    pngExportPath = text ? utf8(text) : QString();

    // Clamped from below: a stored width of 100 reads as 200, and a stored height of 100 reads as
    // 150.
    if (const int32_t* value = Json::findInt("Bmp-Export-Width", root))
        pngExportWidth = qMax(200, int(*value));
    if (const int32_t* value = Json::findInt("Bmp-Export-Height", root))
        pngExportHeight = qMax(150, int(*value));
    if (const int32_t* value = Json::findInt("Model-ID", root))
        modelId = *value;
    if (const int32_t* value = Json::findInt("AutoUpdate", root))
        autoUpdate = *value != 0;
    if (const int32_t* value = Json::findInt("CheckDev", root))
        checkDev = *value != 0;

    text = Json::findString("Win-State", root);
    windowState = text ? bytes(text) : QByteArray();
    text = Json::findString("Win-Size", root);
    windowGeometry = text ? bytes(text) : QByteArray();

    text = Json::findString("Joy-GUID", root);
    setJoystick(text ? utf8(text) : QString());

    // A stored port is requested only when it still exists, so a port that has gone is dropped and
    // the worker is left without one.
    if ((text = Json::findString("Port", root))) {
        const QString port = utf8(text);
        if (!port.isEmpty() && portExists(port))
            setSerialPort(port);
    }

    if (Vector<JsonValue*>* sources = Json::findArray("AppSources", root)) {
        // Elements are read in order up to the first one that is not a string; the rest are
        // ignored, and the names are appended to whatever appSources already holds.
        for (int i = 0; i < int(sources->count()); ++i) {
            const String* source = Json::findString(i, sources);
            if (!source)
                break;
            appSources.append(utf8(source));
        }
    }

    if (const int32_t* value = Json::findInt("AutoOpenTx", root))
        autoOpenTx = *value != 0;
    if ((text = Json::findString("Language", root)))
        language = utf8(text);

    const int32_t* theme = Json::findInt("Theme", root);
    setCurrentThemeIndex(theme ? unsigned(*theme) : 0u);

    // An address that is not http or https keeps the build's.
    if ((text = Json::findString("UpdateServer", root))) {
        const QString server = normalizeUpdateServer(utf8(text));
        if (!server.isEmpty())
            updateServer = server;
    }

    // Set only here, after every key was read; both failure returns leave it false.
    m_settingsLoaded = true;
    return ERR_OK;
}

int Config::save()
{
    // The document is built on the save file's device; commit() receives closeFile()'s result and
    // decides whether the new file replaces the old one.
    JsonSaveFile file(m_settingsPath);
    Json json;
    json.openFile(WriteBuffer, file.device());
    json.openObject();
    writeString(json, "Version", kProgramVersion);
    writeString(json, "Opendir", lastDir.toUtf8());
    writeString(json, "Exportdir", exportDir.toUtf8());
    // The port comes from the worker, so it is empty when there is no worker.
    writeString(json, "Port", serialPortName().toUtf8());
    writeString(json, "Win-State", windowState);
    writeString(json, "Win-Size", windowGeometry);
    writeString(json, "Joy-GUID", joystickGuid.toUtf8());
    writeString(json, "Bmp-Export-Path", pngExportPath.toUtf8());
    writeInt(json, "Bmp-Export-Width", pngExportWidth);
    writeInt(json, "Bmp-Export-Height", pngExportHeight);
    writeInt(json, "AutoUpdate", autoUpdate ? 1 : 0);
    writeInt(json, "Model-ID", modelId);
    writeInt(json, "CheckDev", checkDev ? 1 : 0);
    // An empty list writes no key at all; load() then leaves appSources unchanged.
    if (!appSources.isEmpty()) {
        json.openObjectVar("AppSources");
        json.openArray();
        for (const QString& source : qAsConst(appSources))
            json.addString(source.toUtf8().constData());
        json.closeArray();
        json.closeObjectVar();
    }
    writeInt(json, "AutoOpenTx", autoOpenTx ? 1 : 0);
    writeString(json, "Language", language.toUtf8());
    writeInt(json, "Theme", int32_t(themeIndex));
    // Left out while it equals the build's default, so the file follows a later default instead of
    // pinning this one.
    if (updateServer != defaultUpdateServer())
        writeString(json, "UpdateServer", updateServer.toUtf8());
    json.closeObject();
    return file.commit(json.closeFile()) == ERR_OK ? ERR_OK : ERR_DOCUMENT;
}
