/*
 * Defines the logging category for the transmitter code's diagnostics.
 */
#include "transmitterlog.h"

Q_LOGGING_CATEGORY(lcTransmitter, "kadrel.transmitter")
