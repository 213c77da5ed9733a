#include "nativelogline.h"

namespace NativeLogLine {

bool hasZeroInNumbers(const char* begin, const char* end)
{
    // Texts are the label and unit of a description and the text of a message; a
    // message's fields after its class and type are not read. Every other field is a
    // number.
    qint64 time = 0;
    qint64 type = 0;
    int index = 0;
    for (const char* field = begin; field <= end; ++index) {
        const char* const stop = fieldStop(field, end);
        const bool text = time == 0 ? index >= 3 : type == kMessageType && (index == 5 || index > 7);
        if (!text && std::memchr(field, '\0', size_t(stop - field)))
            return true;
        if (index == 0)
            readNumber(field, end, &time);
        else if (index == 3)
            readNumber(field, end, &type);
        field = stop + 1;
    }
    return false;
}

void dropCarriageReturns(const char** begin, const char** end, QByteArray* scratch)
{
    if (!std::memchr(*begin, '\r', size_t(*end - *begin)))
        return;
    scratch->resize(int(*end - *begin));
    char* out = scratch->data();
    for (const char* p = *begin; p < *end; ++p) {
        if (*p != '\r')
            *out++ = *p;
    }
    *begin = scratch->constData();
    *end = out;
}

} // namespace NativeLogLine
