#include "quitsignals.h"

#include "shelllog.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket's writing end, for the handler; -1 while nobody watches.
volatile sig_atomic_t g_writeEnd = -1;

void onSignal(int number)
{
    const int savedErrno = errno;
    const int socket = g_writeEnd;
    if (socket >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full socket drops it: the ones in it already ask for the same.
        [[maybe_unused]] const ssize_t written = ::write(socket, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

const int QuitSignals::kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

struct QuitSignals::Previous
{
    struct sigaction actions[3];
};

QuitSignals::QuitSignals(std::function<void(int)> received, QObject* parent)
    : QObject(parent)
    , m_received(std::move(received))
    , m_previous(new Previous)
{
    if (g_writeEnd >= 0) {
        qCWarning(lcShell, "Quit signals are watched already");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_sockets) != 0) {
        qCWarning(lcShell, "No socket for the quit signals: %s", strerror(errno));
        m_sockets[0] = m_sockets[1] = -1;
        return;
    }
    // Neither end may block: not the handler, nor the reading of all that came.
    for (const int socket : m_sockets)
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    g_writeEnd = m_sockets[0];
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal interrupts in other threads go on.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        m_installed[i] = ::sigaction(kSignals[i], &action, &m_previous->actions[i]) == 0;
        if (!m_installed[i])
            qCWarning(lcShell, "Signal %d is not watched: %s", kSignals[i], strerror(errno));
    }
}

QuitSignals::~QuitSignals()
{
    for (int i = 0; i < 3; ++i) {
        if (m_installed[i])
            ::sigaction(kSignals[i], &m_previous->actions[i], nullptr);
    }
    if (g_writeEnd == m_sockets[0])
        g_writeEnd = -1;
    delete m_notifier;
    for (const int socket : m_sockets) {
        if (socket >= 0)
            ::close(socket);
    }
    delete m_previous;
}

void QuitSignals::readSignals()
{
    unsigned char numbers[16];
    for (;;) {
        const ssize_t count = ::read(m_sockets[1], numbers, sizeof(numbers));
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i)
            m_received(numbers[i]);
    }
}
