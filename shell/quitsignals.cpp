#include "quitsignals.h"

#include "shelllog.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// The socket's writing end, for the handler (in whichever thread the signal lands); -1
// while nobody watches. Lock-free, as a handler needs.
std::atomic<int> g_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");
std::atomic<bool> g_watched{false};

// A byte on the socket: the signal's number below, the mark of the watcher whose handler
// wrote it above. A handler of a watcher that went may still run in another thread (the
// signal was delivered through it) and write after the next watcher began: the mark, fixed
// by which handler runs rather than read from anything that changes, tells that byte from
// the next watcher's own.
constexpr int kNumberBits = 5;
constexpr int kMarks = 1 << (8 - kNumberBits);
constexpr unsigned char kNumberMask = (1u << kNumberBits) - 1;

template <int Mark>
void onSignal(int number)
{
    const int savedErrno = errno;
    const int socket = g_writeEnd.load();
    if (socket >= 0) {
        const unsigned char byte = static_cast<unsigned char>((Mark << kNumberBits) | (number & kNumberMask));
        // A full socket drops it: the ones in it already ask for the same.
        [[maybe_unused]] const ssize_t written = ::write(socket, &byte, 1);
    }
    errno = savedErrno;
}

template <int... Marks>
constexpr std::array<void (*)(int), sizeof...(Marks)> handlers(std::integer_sequence<int, Marks...>)
{
    return {&onSignal<Marks>...};
}

// One handler per mark; the watchers take them in turn.
constexpr auto kHandlers = handlers(std::make_integer_sequence<int, kMarks>());
// The mark of the next watcher (watchers are made one after the other, in one thread).
int g_nextMark = 0;

// The socket pair, made once and kept for the whole process: a handler still running in
// another thread when the watching ends never writes to a descriptor closed (or reused)
// meanwhile. The reading end; -1 when it could not be made.
int readEnd()
{
    static const int socket = [] {
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
            qCWarning(lcShell, "No socket for the quit signals: %s", strerror(errno));
            return -1;
        }
        // Neither end may block: not the handler, nor the reading of all that came.
        for (const int end : sockets)
            ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        g_writeEnd.store(sockets[0]);
        return sockets[1];
    }();
    return socket;
}

const int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
static_assert(SIGTERM <= kNumberMask && SIGINT <= kNumberMask && SIGHUP <= kNumberMask,
              "a signal's number fits below the mark");

} // namespace

struct QuitSignals::Previous
{
    struct sigaction actions[3];
};

QuitSignals::QuitSignals(std::function<void(int)> received, QObject* parent)
    : QObject(parent)
    , m_received(std::move(received))
    , m_previous(new Previous)
{
    if (g_watched.exchange(true)) {
        qCWarning(lcShell, "Quit signals are watched already");
        return;
    }
    const int socket = readEnd();
    if (socket < 0) {
        g_watched.store(false);
        return;
    }
    // What came while nobody watched is not for this one; what a handler of a watcher that
    // went writes later carries that watcher's mark.
    readSignals();
    m_mark = g_nextMark;
    g_nextMark = (g_nextMark + 1) % kMarks;
    m_notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = kHandlers[m_mark];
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
    if (m_notifier) {
        delete m_notifier;
        g_watched.store(false);
    }
    delete m_previous;
}

void QuitSignals::readSignals()
{
    unsigned char numbers[16];
    for (;;) {
        const ssize_t count = ::read(readEnd(), numbers, sizeof(numbers));
        if (count <= 0)
            break;
        // Before the object watches, the bytes are only taken out; later, those of another
        // watcher's handler too.
        for (ssize_t i = 0; m_notifier && i < count; ++i) {
            if (numbers[i] >> kNumberBits == m_mark)
                m_received(numbers[i] & kNumberMask);
        }
    }
}
