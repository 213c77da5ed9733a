#ifndef QUITSIGNALS_H
#define QUITSIGNALS_H

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM (a logout or a shutdown), SIGINT (Ctrl+C) and SIGHUP (the terminal went away)
// as a call in the event loop of the thread that made this object, instead of the end
// of the process: the handler only writes the signal's number to a socket the loop
// watches, which is all a handler may safely do. A signal that comes before the loop
// runs is called once it does. One object at a time; when it goes, the signals do what
// they did before.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(std::function<void(int)> received, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    void readSignals();

    std::function<void(int)> m_received;
    QSocketNotifier* m_notifier = nullptr;
    // Written by this object's handler with the signal's number: a byte with another mark
    // came through the handler of a watcher that went.
    int m_mark = 0;
    bool m_installed[3] = {false, false, false};
    struct Previous;
    Previous* m_previous = nullptr;
};

#endif // QUITSIGNALS_H
