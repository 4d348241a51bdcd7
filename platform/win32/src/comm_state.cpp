/*
 * Translates between the Windows DCB and the terminal's termios, in both directions. Applying
 * checks the DCB while building a complete termios from the current one, and hands it to the
 * terminal in a single call at the end, so a refused setting leaves the line as it was. Reading
 * starts from the default DCB and overwrites what the terminal can tell. Both directions share one
 * speed table, and neither keeps any state between calls.
 */
#include "comm_state.h"

#include <cstring>
#include <termios.h>

namespace win32 {
namespace {

struct Speed {
    DWORD baud;
    speed_t code;
};

// The B constants are codes that need not equal the rate, hence the pairs. A rate without a row
// here cannot be set.
constexpr Speed kSpeeds[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedCode(DWORD baud, speed_t* code)
{
    for (const Speed& s : kSpeeds) {
        if (s.baud == baud) {
            *code = s.code;
            return true;
        }
    }
    return false;
}

// Gives 0 for a speed outside the table; a DCB carrying that 0 is refused if it is applied again.
DWORD SpeedBaud(speed_t code)
{
    for (const Speed& s : kSpeeds) {
        if (s.code == code)
            return s.baud;
    }
    return 0;
}

}  // namespace

DCB DefaultLineSettings()
{
    DCB dcb;
    // Clears every flag and reserved field, so only the settings named below differ from zero.
    std::memset(&dcb, 0, sizeof(dcb));
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = 115200;
    dcb.fBinary = TRUE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    return dcb;
}

bool ApplyLineSettings(int fd, const DCB& dcb, DWORD* error)
{
    *error = ERROR_INVALID_PARAMETER;
    speed_t speed = 0;
    if (!SpeedCode(dcb.BaudRate, &speed))
        return false;
    // A terminal has no DSR flow control, and the port never interprets
    // bytes, so text mode is not offered either.
    if (dcb.fOutxDsrFlow || !dcb.fBinary)
        return false;

    termios tio {};
    if (::tcgetattr(fd, &tio) != 0) {
        *error = ERROR_GEN_FAILURE;
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // The switches below only add bits, so the old frame format must be cleared first. For
    // example, 7 data bits, even parity and two stop bits end up as CS7, PARENB and CSTOPB.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (dcb.ByteSize) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    case 8: tio.c_cflag |= CS8; break;
    // The error still holds ERROR_INVALID_PARAMETER from the top, as for the other refusals below.
    default: return false;
    }
    switch (dcb.Parity) {
    case NOPARITY: break;
    case ODDPARITY: tio.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: tio.c_cflag |= PARENB; break;
    default: return false;
    }
    switch (dcb.StopBits) {
    case ONESTOPBIT: break;
    case TWOSTOPBITS: tio.c_cflag |= CSTOPB; break;
    default: return false;
    }
    if (dcb.fOutxCtsFlow)
        tio.c_cflag |= CRTSCTS;
    if (dcb.fOutX)
        tio.c_iflag |= IXON;
    if (dcb.fInX)
        tio.c_iflag |= IXOFF;
    tio.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    tio.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    // One byte satisfies a read; with O_NONBLOCK an empty line then reads
    // as EAGAIN and a read of 0 bytes means the line has hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    // TCSANOW switches at once, without waiting for output already queued.
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        *error = ERROR_GEN_FAILURE;
        return false;
    }
    *error = ERROR_SUCCESS;
    return true;
}

// On failure the caller's DCB is left untouched.
bool ReadLineSettings(int fd, DCB* dcb)
{
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    *dcb = DefaultLineSettings();
    // The output speed stands for both directions, since applying sets them alike.
    dcb->BaudRate = SpeedBaud(::cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5: dcb->ByteSize = 5; break;
    case CS6: dcb->ByteSize = 6; break;
    case CS7: dcb->ByteSize = 7; break;
    default: dcb->ByteSize = 8; break;
    }
    if (tio.c_cflag & PARENB) {
        // Set for the caller's information; applying goes by Parity alone.
        dcb->fParity = TRUE;
        dcb->Parity = (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    }
    dcb->StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    // CRTSCTS covers both directions of hardware flow control, so it shows up in two DCB fields,
    // though applying looks only at fOutxCtsFlow.
    if (tio.c_cflag & CRTSCTS) {
        dcb->fOutxCtsFlow = TRUE;
        dcb->fRtsControl = RTS_CONTROL_HANDSHAKE;
    }
    dcb->fOutX = (tio.c_iflag & IXON) ? TRUE : FALSE;
    dcb->fInX = (tio.c_iflag & IXOFF) ? TRUE : FALSE;
    dcb->XonChar = static_cast<char>(tio.c_cc[VSTART]);
    dcb->XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
    return true;
}

}  // namespace win32
