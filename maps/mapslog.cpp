/*
 * Defines the logging category lcMaps under the name "kadrel.maps".
 */
#include "mapslog.h"

Q_LOGGING_CATEGORY(lcMaps, "kadrel.maps")
