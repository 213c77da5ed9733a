#ifndef CORELOG_H
#define CORELOG_H

#include <QLoggingCategory>

// Logging categories of the core library, so that each part's lines can be switched
// on or off by rule ("kadrel.db.debug=false"): files, JSON and helpers, the program
// database, and downloads with update checks.
Q_DECLARE_LOGGING_CATEGORY(kadrelCore) // "kadrel.core"
Q_DECLARE_LOGGING_CATEGORY(kadrelDb)   // "kadrel.db"
Q_DECLARE_LOGGING_CATEGORY(kadrelNet)  // "kadrel.net"

#endif // CORELOG_H
