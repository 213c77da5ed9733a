#ifndef SERIALWORKERHOOKS_H
#define SERIALWORKERHOOKS_H

class SerialPortWrapper;

// The settings own the serial worker and its thread but do not know the worker's class:
// installSerialWorker() tells them how to create a SerialPortWrapper. Call it once before
// the first Config::getInstance().
void installSerialWorker();

// The one serial worker owned by the settings; null when none was installed. It lives in
// its own thread: call its slots through queueCall (queuedcall.h) or execCommand, read
// only its port parameters, and connect to its signals through its relay
// (SerialWorkerRelay::of, made with the worker).
SerialPortWrapper* serialWorker();

#endif // SERIALWORKERHOOKS_H
