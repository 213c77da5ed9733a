/*
 * Defines the three logging categories corelog.h declares.
 */
#include "corelog.h"

Q_LOGGING_CATEGORY(kadrelCore, "kadrel.core")
Q_LOGGING_CATEGORY(kadrelDb, "kadrel.db")
Q_LOGGING_CATEGORY(kadrelNet, "kadrel.net")
