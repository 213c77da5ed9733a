/*
 * Holds the endpoint and key of each map provider in one process-wide table that is filled on
 * first use. The build's defaults are applied first, then the members of the override file replace
 * them one by one. Every lookup goes through serviceOf, which gives an empty result for an
 * out-of-range provider; reload runs the same fill again.
 */
#include "mapservicesettings.h"

#include "config.h"
#include "mapslog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One provider's stored endpoint and key.
struct Service
{
    QString endpoint;
    QString key;
};

struct Services
{
    // Set before the file is read, so a missing or broken file still counts as loaded and is not
    // read again on every lookup.
    bool loaded = false;
    Service service[MapServiceSettings::kProviderCount];
};

Services& services()
{
    // A function-local static, created on the first call.
    static Services s;
    return s;
}

void load()
{
    Services& s = services();
    // The defaults are normalized like file values; a default that is no http or https address
    // leaves the endpoint empty, so isUsable is false.
    s.service[0] = {MapServiceSettings::normalizeEndpoint(QStringLiteral(KADREL_MAP_ENDPOINT_0)),
                    QStringLiteral(KADREL_MAP_KEY_0)};
    s.service[1] = {MapServiceSettings::normalizeEndpoint(QStringLiteral(KADREL_MAP_ENDPOINT_1)),
                    QStringLiteral(KADREL_MAP_KEY_1)};
    s.loaded = true;

    // A missing file is normal: the defaults stand and no warning is logged.
    QFile file(MapServiceSettings::overrideFile());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcMaps) << "Cannot read the map service settings" << file.fileName();
        return;
    }
    // At most 64 KiB of the file are read and parsed.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024));
    if (!document.isObject()) {
        qCWarning(lcMaps) << "The map service settings are no JSON object" << file.fileName();
        return;
    }
    const QJsonObject root = document.object();
    // Each provider i reads "Endpoint<i>" and "Key<i>"; a member that is absent or not a string
    // keeps the value already there.
    for (int i = 0; i < MapServiceSettings::kProviderCount; ++i) {
        const QJsonValue endpoint = root.value(QStringLiteral("Endpoint%1").arg(i));
        if (endpoint.isString()) {
            const QString normalized = MapServiceSettings::normalizeEndpoint(endpoint.toString());
            // An invalid endpoint keeps the previous value, and the warning names neither the
            // address nor the key.
            if (normalized.isEmpty())
                qCWarning(lcMaps) << "Map service" << i << "endpoint is not an http or https address";
            else
                s.service[i].endpoint = normalized;
        }
        const QJsonValue key = root.value(QStringLiteral("Key%1").arg(i));
        if (key.isString())
            s.service[i].key = key.toString().trimmed();
    }
}

const Service* serviceOf(int provider)
{
    // Checked before load, so an out-of-range provider never triggers reading the file.
    if (provider < 0 || provider >= MapServiceSettings::kProviderCount)
        return nullptr;
    if (!services().loaded)
        load();
    return &services().service[provider];
}

} // namespace

QString MapServiceSettings::endpoint(int provider)
{
    const Service* s = serviceOf(provider);
    return s ? s->endpoint : QString();
}

QString MapServiceSettings::key(int provider)
{
    const Service* s = serviceOf(provider);
    return s ? s->key : QString();
}

bool MapServiceSettings::isUsable(int provider)
{
    return !endpoint(provider).isEmpty() && !key(provider).isEmpty();
}

void MapServiceSettings::reload()
{
    // The defaults are restored before the file is read again, so a member removed from the file
    // goes back to the build's value.
    load();
}

QString MapServiceSettings::overrideFile()
{
    return Config::configLocation() + QDir::separator() + QStringLiteral("maps.jsn");
}

QString MapServiceSettings::normalizeEndpoint(const QString& address)
{
    // A map service endpoint is held to the same form as the update server's address.
    return Config::normalizeUpdateServer(address);
}
