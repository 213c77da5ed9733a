#ifndef PTYSPEED_H
#define PTYSPEED_H

// Output speed in baud of the terminal behind fd as the kernel holds it (termios2, so
// that custom speeds such as 125000 are reported too); -1 when it cannot be read.
// Kept in a file of its own: the kernel's termios2 headers clash with <termios.h>.
int simTerminalSpeed(int fd);

#endif // PTYSPEED_H
