#include "cryptdata.h"

#include <cstdint>

// Step constants of the key; the build normally passes them (telemetry/CMakeLists.txt).
#ifndef KADREL_CRYPT_MUL
#define KADREL_CRYPT_MUL 0x41C5
#endif
#ifndef KADREL_CRYPT_ADD
#define KADREL_CRYPT_ADD 0x3039
#endif

namespace {

constexpr uint32_t kMul = uint32_t(KADREL_CRYPT_MUL) & 0xFFFFu;
constexpr uint32_t kAdd = uint32_t(KADREL_CRYPT_ADD) & 0xFFFFu;
// Bytes at the start that only feed the key (frame bytes 2 to 7: kind and length, sensor
// id and the reserved byte), so that a receiver can read them before descrambling.
constexpr int kPlainBytes = 6;

} // namespace

void crypt_data(uchar* bytes, uchar length)
{
    if (!bytes)
        return;
    // A 16-bit linear congruential key; its high byte is the one used, since the low
    // bits of such a sequence repeat after a few steps.
    uint32_t key = 0;
    for (int i = 0; i < length; ++i) {
        key = (key * kMul + kAdd) & 0xFFFFu;
        if (i < kPlainBytes)
            key = (key + bytes[i]) & 0xFFFFu;
        else
            bytes[i] ^= uchar(key >> 8);
    }
}
