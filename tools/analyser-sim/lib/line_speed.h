#pragma once

// The baud rate a terminal's line is set to, as the program's serial layer set it: 0 when it
// cannot be read.
//
// Qt's serial port sets the rates of the classic table (110 ... 38400, 57600, 115200) by their
// constants and every other rate the program offers (14400, 28800, 56000, 128000, 256000) as a
// rate of its own (Linux: BOTHER with the number in c_ispeed and c_ospeed). cfgetospeed() sees
// only the constant, BOTHER for those, so the rate is read from the kernel's termios2, which
// holds the number for both kinds.
int terminalLineSpeed(int fd);
