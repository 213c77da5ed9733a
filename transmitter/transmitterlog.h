#ifndef TRANSMITTERLOG_H
#define TRANSMITTERLOG_H

#include <QLoggingCategory>

// Diagnostics of the transmitter wizard and its file jobs.
Q_DECLARE_LOGGING_CATEGORY(lcTransmitter)

#endif // TRANSMITTERLOG_H
