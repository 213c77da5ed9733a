#ifndef DEVPARAMFIXTURE_H
#define DEVPARAMFIXTURE_H

// Bus device parameters as a device reports them, for the tests of the windows and
// models that show them.

#include "devicesettings.h"

#include <QString>

namespace DevParams {

inline DevParamMap param(uint16_t id, uint16_t addr, uint8_t size, uint8_t flags, uint32_t value = 0,
                         uint8_t flags2 = 0, const QString& desc = QString())
{
    DevParamMap p;
    p.paramId = id;
    p.addr = addr;
    p.size = size;
    p.flags = flags;
    p.flags2 = flags2;
    p.value = value;
    p.desc = desc;
    return p;
}

// A readable and writable float parameter of four bytes.
inline DevParamMap floatParam(uint16_t id, uint16_t addr, float f, uint8_t extra = ParamValid)
{
    DevParamMap p = param(id, addr, 4, ParamRead | ParamWrite | ParamFloat | extra);
    p.setFloatValue(f);
    return p;
}

} // namespace DevParams

#endif // DEVPARAMFIXTURE_H
