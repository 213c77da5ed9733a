/*
 * Reads a terminal's output line speed through termios2, or -1 when the query fails.
 */
#include "ptyspeed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

int simTerminalSpeed(int fd)
{
    struct termios2 tio;
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return -1;
    return int(tio.c_ospeed);
}
