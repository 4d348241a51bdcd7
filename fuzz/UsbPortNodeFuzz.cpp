// The USB serial port lister's string handling: a tty name and the strings
// sysfs gives for the port, most of them the USB device's own, made into
// the port's node. Whatever the device says, the node is the tty's: the
// first "COM" of its friendly name is the port's own number, no control
// character gets in, and the ids hold hex digits only.
//
// Input: NUL-separated fields, the tty name first, then the interface
// string, the product string, idVendor, idProduct, bcdDevice and the
// interface's number, class, subclass and protocol.
#include "FuzzSupport.h"
#include "setupapi/usb_port_node.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The port number as the engine reads it from a friendly name: from the
// first "COM", the character after it and up to two more digits.
int EnginePortNumber(const std::string& friendlyName)
{
    const size_t at = friendlyName.find("COM");
    if (at == std::string::npos)
        return -1;
    int number = 0;
    for (size_t i = at + 3; i < friendlyName.size() && i < at + 6 && friendlyName[i] >= '0' && friendlyName[i] <= '9'; ++i)
        number = number * 10 + (friendlyName[i] - '0');
    return number;
}

bool IsHex(const std::string& text, size_t from, size_t count)
{
    if (from + count > text.size())
        return false;
    for (size_t i = from; i < from + count; ++i) {
        if (std::strchr("0123456789ABCDEF", text[i]) == nullptr || text[i] == '\0')
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(data[i]);
    }
    fields.resize(10);
    const std::string& tty = fields[0];

    const int com = setupapi::ComNumberOfTty(tty);
    if (com == 0)
        return 0;
    // A COM number belongs to one tty name only.
    const std::string expectedTty = com <= 100 ? "ttyUSB" + std::to_string(com - 1) : "ttyACM" + std::to_string(com - 101);
    if (com < 1 || com > 200 || tty != expectedTty)
        std::abort();

    const setupapi::UsbPortStrings strings{fields[1], fields[2], fields[3], fields[4], fields[5],
                                           fields[6], fields[7], fields[8], fields[9]};
    const setupapi::DeviceNode node = setupapi::MakeUsbPortNode(tty, com, strings);

    const std::string suffix = " (COM" + std::to_string(com) + ")";
    const std::string& name = node.friendlyName;
    if (node.port != "COM" + std::to_string(com) || node.device != "/dev/" + tty || node.className != "Ports" ||
        name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        EnginePortNumber(name) != com)
        std::abort();
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            std::abort();
    }
    // USB\VID_xxxx&PID_xxxx&REV_xxxx&MI_xx, then without the revision.
    if (node.hardwareIds.size() != 2 || node.hardwareIds[0].size() != 36 || node.hardwareIds[1].size() != 27 ||
        !IsHex(node.hardwareIds[0], 8, 4) || !IsHex(node.hardwareIds[0], 17, 4) || !IsHex(node.hardwareIds[0], 26, 4) ||
        !IsHex(node.hardwareIds[0], 34, 2) || node.compatibleIds.size() != 3)
        std::abort();
    for (const std::string& id : node.compatibleIds)
        fuzz::Keep(id);
    fuzz::Keep(name);
    return 0;
}
