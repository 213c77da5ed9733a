/*
 * Keeps SDL's joystick subsystem, the handles a scan opened, and a copy of the selected joystick
 * as m_current. scan() closes and reopens every joystick and picks the selected GUID.
 * setJoystick() chooses among the opened ones. processEvent() polls SDL each tick, reads the
 * current joystick's axes, buttons and hats into its maps, and, while the selected one is absent,
 * retries with a timed rescan. m_current shares its handle with the list entry, so closeAll()
 * clears it before closing the handles.
 */
#include "sdljoystick.h"

#include "devicelinklog.h"

#include <SDL.h>

#include <QtDebug>

SDLJoystick::SDLJoystick(QObject* parent)
    : QObject(parent)
{
}

SDLJoystick::~SDLJoystick()
{
    closeAll();
    if (!m_initialised)
        return;
    // The subsystem reference taken in initialise() is given back first. SDL as a whole is shut
    // down only when nothing else holds any part of it.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // Another user in the process (a test driving virtual joysticks) may still hold SDL.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

bool SDLJoystick::initialise()
{
    // A second call takes no further subsystem reference, so the destructor's single release
    // balances it.
    if (m_initialised)
        return true;
    // SDL must leave the program's signal handling alone (SIGINT, SIGTERM).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        qCCritical(lcDevice) << "SDL_INIT_JOYSTICK is fail" << SDL_GetError();
        return false;
    }
    // Nobody takes SDL's events: states are read with SDL_JoystickUpdate, and the event
    // queue must not fill up.
    SDL_JoystickEventState(SDL_IGNORE);
    m_initialised = true;
    return true;
}

bool SDLJoystick::isInitialised() const
{
    // SDL's own state is checked as well, so the object does not count as started after the
    // subsystem was shut down elsewhere.
    return m_initialised && SDL_WasInit(SDL_INIT_JOYSTICK) != 0;
}

void SDLJoystick::closeAll()
{
    // m_current holds a copy of a handle in the list, so it is cleared before that handle is
    // closed.
    m_current = Joystick();
    for (Joystick& joystick : m_joysticks) {
        if (joystick.handle)
            SDL_JoystickClose(joystick.handle);
        joystick.handle = nullptr;
    }
    m_joysticks.clear();
}

QString SDLJoystick::guidOfIndex(int index)
{
    // SDL writes the GUID as a terminated hexadecimal string, which fits the 64-byte buffer.
    char guid[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, int(sizeof(guid)));
    return QString::fromLatin1(guid);
}

bool SDLJoystick::isPresent(const QString& guid) const
{
    // Device indices are only enumerated here; no joystick is opened.
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (guidOfIndex(i) == guid)
            return true;
    }
    return false;
}

void SDLJoystick::read(Joystick& joystick)
{
    if (!joystick.handle)
        return;
    // The counts were clamped to 256, so uchar keys never wrap.
    for (int i = 0; i < joystick.numAxes; ++i)
        joystick.axes[uchar(i)] = SDL_JoystickGetAxis(joystick.handle, i);
    for (int i = 0; i < joystick.numButtons; ++i)
        joystick.buttons[uchar(i)] = SDL_JoystickGetButton(joystick.handle, i);
    for (int i = 0; i < joystick.numHats; ++i)
        joystick.hats[uchar(i)] = SDL_JoystickGetHat(joystick.handle, i);
}

JoystickVector SDLJoystick::scan()
{
    // The previous scan's handles are given back before the joysticks are opened again.
    closeAll();
    if (!initialise())
        return m_joysticks;

    // The update makes SDL refresh its device list before it is counted.
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        Joystick joystick;
        joystick.index = i;
        joystick.name = QString::fromUtf8(SDL_JoystickNameForIndex(i));
        joystick.guid = guidOfIndex(i);

        joystick.handle = SDL_JoystickOpen(i);
        if (!joystick.handle) {
            qCCritical(lcDevice) << "SDL_JoystickOpen is fail, index:" << i;
            // An open failure ends the scan with the joysticks opened so far and without the
            // placeholder.
            return m_joysticks;
        }
        // Only the first 256 of each can be numbered in the maps.
        joystick.numAxes = qBound(0, SDL_JoystickNumAxes(joystick.handle), 256);
        joystick.numButtons = qBound(0, SDL_JoystickNumButtons(joystick.handle), 256);
        joystick.numHats = qBound(0, SDL_JoystickNumHats(joystick.handle), 256);
        for (int a = 0; a < joystick.numAxes; ++a)
            joystick.axes.insert(uchar(a), 0);
        for (int b = 0; b < joystick.numButtons; ++b)
            joystick.buttons.insert(uchar(b), 0);
        for (int h = 0; h < joystick.numHats; ++h)
            joystick.hats.insert(uchar(h), 0);
        m_joysticks.append(joystick);
        qCDebug(lcDevice).noquote()
            << QString::asprintf("idx: %d, GUID: %s name: %s (axes: %d, buttons: %d, hats: %d)", i,
                                 joystick.guid.toLatin1().constData(), joystick.name.toUtf8().constData(),
                                 joystick.numAxes, joystick.numButtons, joystick.numHats);

        // The selected joystick becomes current as a copy that shares the list entry's handle, and
        // its state is read at once.
        if (joystick.guid == m_selectedGuid) {
            m_current = joystick;
            read(m_current);
        }
    }

    if (!m_current.handle) {
        Joystick placeholder;
        placeholder.guid = m_selectedGuid;
        placeholder.name = tr("Not connected (%1)").arg(m_selectedGuid);
        m_joysticks.append(placeholder);
    }
    return m_joysticks;
}

void SDLJoystick::setJoystick(QString GUID)
{
    // A scan is only made when SDL is not started. Otherwise the choice is made from the last
    // scan's list.
    if (!isInitialised())
        scan();
    m_current = Joystick();
    m_selectedGuid = GUID;
    for (const Joystick& joystick : qAsConst(m_joysticks)) {
        if (joystick.handle && joystick.guid == GUID) {
            m_current = joystick;
            SDL_JoystickUpdate();
            read(m_current);
            break;
        }
    }
}

JoystickAxisMap SDLJoystick::processEvent()
{
    if (!isInitialised())
        return JoystickAxisMap();
    SDL_JoystickUpdate();

    // An unplugged joystick is let go, so that it is found again when it comes back.
    if (m_current.handle && !SDL_JoystickGetAttached(m_current.handle))
        m_current = Joystick();

    if (m_current.handle) {
        read(m_current);
    } else if (!m_selectedGuid.isEmpty()) {
        // With nothing current, the first tick starts the timer. Each later tick past 4000 ms
        // restarts it and checks for the GUID, so a joystick plugged in at 1 s is found at the
        // first tick after 4 s. A rescan that finds it invalidates the timer for the next unplug.
        if (!m_reconnectTimer.isValid()) {
            m_reconnectTimer.start();
        } else if (m_reconnectTimer.elapsed() > kReconnectIntervalMs) {
            m_reconnectTimer.restart();
            // Joysticks are opened anew only when the selected one has come.
            if (isPresent(m_selectedGuid)) {
                scan();
                if (m_current.handle)
                    m_reconnectTimer.invalidate();
            }
        }
    }
    // Without a current joystick this is an empty map, because a default record has no axes.
    return m_current.axes;
}
