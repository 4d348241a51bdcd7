// A small stand-in for the device installation functions the wizard calls:
// device lists, three device properties and removal of a device node.
//
// Where the devices come from:
// - When the environment variable SETUPAPI_DEVICE_TABLE names a file, that
//   file is the whole device list, read afresh by every
//   SetupDiGetClassDevsA. One section per device node:
//       [any name]
//       Class=Ports            ; "Ports" for COM ports, anything else otherwise
//       FriendlyName=... (COM7)
//       HardwareId=first|second        ; '|' between the strings of a multi-string
//       CompatibleId=first|second
//       Port=COM7              ; a port's COM name ...
//       Device=/dev/pts/5      ; ... and its tty
//       Present=1              ; 0: registered but unplugged
//   Lines starting with ';' or '#' are comments; keys are case-insensitive.
//   A missing or unreadable file is a device list that cannot be had.
// - Otherwise the machine's USB serial ports are listed from sysfs
//   ($SETUPAPI_SYSFS_ROOT, "/sys" by default): every class/tty/ttyUSB<n> and
//   ttyACM<n> that sits on a USB interface. Each is a present node of class
//   Ports named after the USB interface string (else the product string,
//   else "USB Serial Port") plus " (COM<k>)", with ids built from the USB
//   descriptors as Windows builds them. The COM number is fixed by the tty
//   name, so a port keeps it across plugging: ttyUSB<n> is COM<n+1> and
//   ttyACM<n> is COM<n+101>, for n from 0 to 99; other ttys are not listed.
//   Kernel nodes cannot be removed: DIF_REMOVE fails with access denied.
//
// Loading this library also installs the COM port resolver of the win32
// layer (win32/comm_resolver.h): "\\.\COMn" opens the Device of the present
// Ports node whose Port is COMn.
#pragma once

#include "win32/win32.h"

#ifndef FLASHMATE_GUID_DEFINED
#define FLASHMATE_GUID_DEFINED
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
#endif

typedef void* HDEVINFO;
typedef UINT DI_FUNCTION;

struct SP_DEVINFO_DATA {
    DWORD cbSize;  // sizeof(SP_DEVINFO_DATA), set by the caller
    GUID ClassGuid;
    DWORD DevInst;
    uintptr_t Reserved;
};
typedef SP_DEVINFO_DATA* PSP_DEVINFO_DATA;

// Setup classes.
extern const GUID GUID_DEVCLASS_PORTS;  // {4D36E978-E325-11CE-BFC1-08002BE10318}
extern const GUID GUID_DEVCLASS_CDROM;  // {4D36E965-E325-11CE-BFC1-08002BE10318}

// SetupDiGetClassDevsA flags.
#define DIGCF_PRESENT 0x00000002u
#define DIGCF_ALLCLASSES 0x00000004u

// Device registry properties.
#define SPDRP_HARDWAREID 0x00000001u
#define SPDRP_COMPATIBLEIDS 0x00000002u
#define SPDRP_FRIENDLYNAME 0x0000000Cu

// Property data types.
#define REG_SZ 1u
#define REG_MULTI_SZ 7u

// Class installer functions.
#define DIF_REMOVE 0x00000005u

#define ERROR_NO_SUCH_DEVINST 0xE000020Bu

// The devices of one setup class (or of all classes with DIGCF_ALLCLASSES),
// only the present ones with DIGCF_PRESENT. INVALID_HANDLE_VALUE when the
// list cannot be had.
HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, LPCSTR Enumerator, void* hwndParent,
                              DWORD Flags);

// The device at MemberIndex; ERROR_NO_MORE_ITEMS past the last one.
BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex,
                           PSP_DEVINFO_DATA DeviceInfoData);

// Copies a property (REG_SZ or REG_MULTI_SZ) into PropertyBuffer. When the
// buffer is missing or short: ERROR_INSUFFICIENT_BUFFER with the size needed
// in *RequiredSize. A device without the property: ERROR_INVALID_DATA.
BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                       DWORD Property, LPDWORD PropertyRegDataType,
                                       PBYTE PropertyBuffer, DWORD PropertyBufferSize,
                                       LPDWORD RequiredSize);

// Only DIF_REMOVE: takes the node out of the device table file.
BOOL SetupDiCallClassInstaller(DI_FUNCTION InstallFunction, HDEVINFO DeviceInfoSet,
                               PSP_DEVINFO_DATA DeviceInfoData);

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);

namespace setupapi {

// Installs the COM port resolver (done at load already; calling it links
// the library into a program that uses no other function of it).
void InstallComPortResolver();

}  // namespace setupapi
