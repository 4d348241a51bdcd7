// A USB serial port's device node, built from its tty name and the strings
// sysfs gives for it, most of which the USB device itself supplies.
#pragma once

#include "setupapi/device_node.h"

#include <string>

namespace setupapi {

// The first line of each attribute, as sysfs gives it; "" for one that is
// missing.
struct UsbPortStrings {
    std::string interfaceName;  // the interface string
    std::string product;        // the device's product string
    std::string idVendor;
    std::string idProduct;
    std::string bcdDevice;
    std::string interfaceNumber;
    std::string interfaceClass;
    std::string interfaceSubClass;
    std::string interfaceProtocol;
};

// The COM number a tty keeps (ttyUSB<n> is COM<n+1>, ttyACM<n> is
// COM<n+101>, n from 0 to 99), or 0 when it is no USB serial tty.
int ComNumberOfTty(const std::string& tty);

// The node of a present Ports device: its friendly name is the interface
// string (else the product string, else "USB Serial Port") and " (COM<com>)";
// its ids are built from the descriptors as Windows builds them. A device
// names itself as it likes, but its name never holds control characters
// nor a "COM" of its own, which would pass for the port's number.
DeviceNode MakeUsbPortNode(const std::string& tty, int com, const UsbPortStrings& strings);

}  // namespace setupapi
