// A virtual joystick that SDL lists like a plugged-in one, for tests of joystick
// handling. Needs SDL's joystick subsystem initialised.

#ifndef VIRTUALJOYSTICK_H
#define VIRTUALJOYSTICK_H

#include <QString>

#include <SDL.h>

#include <cstdint>

// A virtual joystick attached for one test and detached again at its end. The test keeps
// a handle of its own to move the axes; SDL hands the same joystick to every opener.
class VirtualJoystick
{
public:
    VirtualJoystick(const char* name, int axes, int buttons, int hats, uint16_t vendor = 0x1209,
                    uint16_t product = 0x0001)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
        desc.naxes = uint16_t(axes);
        desc.nbuttons = uint16_t(buttons);
        desc.nhats = uint16_t(hats);
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0)
            return;
        m_handle = SDL_JoystickOpen(index);
        if (m_handle)
            m_instance = SDL_JoystickInstanceID(m_handle);
        char text[64] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), text, int(sizeof(text)));
        m_guid = QString::fromLatin1(text);
    }

    ~VirtualJoystick() { detach(); }

    bool isValid() const { return m_handle != nullptr; }
    QString guid() const { return m_guid; }

    void setAxis(int axis, short value) { SDL_JoystickSetVirtualAxis(m_handle, axis, value); }
    void setButton(int button, uint8_t value) { SDL_JoystickSetVirtualButton(m_handle, button, value); }
    void setHat(int hat, uint8_t value) { SDL_JoystickSetVirtualHat(m_handle, hat, value); }

    // Unplugs the joystick (device indices of later joysticks move down).
    void detach()
    {
        if (!m_handle)
            return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == m_instance) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_JoystickClose(m_handle);
        m_handle = nullptr;
        SDL_JoystickUpdate();
    }

private:
    SDL_Joystick* m_handle = nullptr;
    SDL_JoystickID m_instance = -1;
    QString m_guid;
};

#endif // VIRTUALJOYSTICK_H
