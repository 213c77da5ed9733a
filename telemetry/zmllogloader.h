#ifndef ZMLLOGLOADER_H
#define ZMLLOGLOADER_H

#include "logfileloader.h"

// Reader of the XML log (".zml"): every "dataStorage" element below the root element
// ("dataStorageID", "name") becomes a sensor, its "attrDescription" elements ("attrID",
// "name", "units") its parameters, and the "plainData" of its "entity" elements are
// data lines of the native log without their sensor id.
//
// The document is read as a stream, without building a tree, so that deeply nested
// input cannot exhaust the stack; nothing is taken over unless the whole document is
// well-formed (a document cut short is not). A "dataStorage" nested in another one owns
// the elements below it.
class ZMLLogLoader : public LogFileLoader
{
public:
    explicit ZMLLogLoader(QIODevice* device);

    // False when the device is not readable, the XML is not well-formed, it holds no
    // "dataStorage" element, or the load was cancelled.
    bool loadLog(TelemetryDataPackage* package) override;
};

#endif // ZMLLOGLOADER_H
