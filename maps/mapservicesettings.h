#ifndef MAPSERVICESETTINGS_H
#define MAPSERVICESETTINGS_H

#include <QString>

// Where the two map image services are and the key each one wants. The build gives the
// defaults (CMake cache variables KADREL_MAP_ENDPOINT_0/1 and KADREL_MAP_KEY_0/1, empty
// unless set); a file "maps.jsn" in the per-user data folder overrides them with the
// members "Endpoint0", "Key0", "Endpoint1", "Key1". An endpoint that is not an http or
// https address with a host counts as unset. The keys are secrets: nothing here or in
// the map code ever logs or shows them.
class MapServiceSettings
{
public:
    static constexpr int kProviderCount = 2;

    // Scheme and host (and port) of the provider, without a trailing '/'; empty when unset.
    static QString endpoint(int provider);
    static QString key(int provider);
    // The provider can be asked for images: it has both an endpoint and a key.
    static bool isUsable(int provider);
    // Reads the override file again (it is read once, on first use).
    static void reload();
    // The override file's path.
    static QString overrideFile();
    // The endpoint in its stored form; empty when it is not an http or https address.
    static QString normalizeEndpoint(const QString& address);
};

#endif // MAPSERVICESETTINGS_H
