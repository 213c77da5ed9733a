#ifndef DIALOGBUSYCURSOR_H
#define DIALOGBUSYCURSOR_H

// The application's busy cursor as one dialog holds it: at most one push per holder, and
// a pop only for its own push, so that dialogs, message boxes and other waits never take
// away each other's cursors. The destructor gives back what is still held.
class DialogBusyCursor
{
public:
    DialogBusyCursor() = default;
    ~DialogBusyCursor() { setBusy(false); }
    DialogBusyCursor(const DialogBusyCursor&) = delete;
    DialogBusyCursor& operator=(const DialogBusyCursor&) = delete;

    void setBusy(bool busy);
    bool isBusy() const { return m_held; }

private:
    bool m_held = false;
};

#endif // DIALOGBUSYCURSOR_H
