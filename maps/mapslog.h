#ifndef MAPSLOG_H
#define MAPSLOG_H

#include <QLoggingCategory>

// Diagnostics of the map window, its image client and the track export.
Q_DECLARE_LOGGING_CATEGORY(lcMaps)

#endif // MAPSLOG_H
