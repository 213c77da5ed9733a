#ifndef SDLJOYSTICK_H
#define SDLJOYSTICK_H

#include <QElapsedTimer>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

// SDL's own opaque handle type, declared here so that users of the lists need no SDL headers.
struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;

// Axis positions (-32768 .. 32767) by axis number.
using JoystickAxisMap = QMap<unsigned char, short>;

// One joystick found by a scan. A default record has index -1, empty texts, no counts, no
// handle and empty maps; a detected one has every axis, button and hat from 0 to its
// count - 1 in its maps.
struct Joystick
{
    int index = -1;        // SDL device index at the last scan
    QString name;
    QString guid;          // SDL's text form of the joystick GUID
    int numAxes = 0;
    int numButtons = 0;
    int numHats = 0;
    SDL_Joystick* handle = nullptr;  // opened joystick; owned by the scan's list
    JoystickAxisMap axes;
    QMap<unsigned char, unsigned char> buttons;
    QMap<unsigned char, unsigned char> hats;  // SDL hat positions
};

using JoystickVector = QVector<Joystick>;

Q_DECLARE_METATYPE(Joystick)
Q_DECLARE_METATYPE(JoystickVector)

// The joysticks of SDL's joystick interface, one of them selected by its GUID string. The
// selected joystick's axes drive the bus channel values. Lives in the serial worker's
// thread, which calls it directly every tick; lists and maps leave it as copies.
//
// A selected joystick that is not present (or was unplugged) is looked for again every
// 4 seconds. SDL's joystick subsystem is started by the first scan (never by merely
// reading) and stopped with this object.
class SDLJoystick : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kReconnectIntervalMs = 4000;

    explicit SDLJoystick(QObject* parent = nullptr);
    ~SDLJoystick() override;

    // The selected joystick is present and opened: the channel frame carries its axes.
    bool hasCurrent() const { return m_current.handle != nullptr; }
    QString selectedGuid() const { return m_selectedGuid; }

public slots:
    // Finds and opens every joystick; a selected GUID that is not among them is appended
    // as a "Not connected" placeholder (index -1, no handle). Returns a copy of the list.
    JoystickVector scan();
    // Selects a joystick by GUID: the first listed one with that GUID becomes current.
    void setJoystick(QString GUID);
    // Reads the current joystick (or looks for the selected one again); returns its axes,
    // empty while SDL is not started or no joystick is current.
    JoystickAxisMap processEvent();
    // The axes of the last read, without reading.
    JoystickAxisMap getCurrentAxes() const { return m_current.axes; }

private:
    bool initialise();
    bool isInitialised() const;
    static QString guidOfIndex(int index);
    // A joystick with that GUID is plugged in (nothing is opened to tell).
    bool isPresent(const QString& guid) const;
    void read(Joystick& joystick);
    void closeAll();

    QElapsedTimer m_reconnectTimer;
    Joystick m_current;
    QString m_selectedGuid;
    JoystickVector m_joysticks;
    bool m_initialised = false;  // this object holds a reference on SDL's joystick subsystem
};

#endif // SDLJOYSTICK_H
