#include "setupapi/usb_port_node.h"

#include <cctype>

namespace setupapi {
namespace {

struct TtyName {
    const char* prefix;
    int firstCom;
};
constexpr TtyName kTtyNames[] = {{"ttyUSB", 1}, {"ttyACM", 101}};
constexpr int kPortsPerName = 100;

// A two- or four-digit hex value in upper case, zero-padded; "0" for
// anything that is not one.
std::string Hex(std::string value, size_t width)
{
    if (value.empty() || value.size() > width || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        value = "0";
    for (char& c : value)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(width - value.size(), '0') + value;
}

// What the device calls itself, fit to stand before the port's own
// " (COMn)": control characters become blanks, and a "COM" of its own is
// written "Com", as the first "COM" of a friendly name gives the port.
std::string DeviceName(const UsbPortStrings& strings)
{
    std::string name = !strings.interfaceName.empty() ? strings.interfaceName : strings.product;
    if (name.empty())
        return "USB Serial Port";
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    for (size_t at = name.find("COM"); at != std::string::npos; at = name.find("COM", at + 3))
        name.replace(at + 1, 2, "om");
    return name;
}

}  // namespace

int ComNumberOfTty(const std::string& tty)
{
    for (const TtyName& name : kTtyNames) {
        const std::string prefix = name.prefix;
        if (tty.compare(0, prefix.size(), prefix) != 0 || tty.size() == prefix.size() ||
            tty.size() > prefix.size() + 2)
            continue;
        int n = 0;
        for (size_t i = prefix.size(); i < tty.size(); ++i) {
            if (tty[i] < '0' || tty[i] > '9')
                return 0;
            n = n * 10 + (tty[i] - '0');
        }
        // "ttyUSB01" would share a number with "ttyUSB1".
        if (tty.size() == prefix.size() + 2 && tty[prefix.size()] == '0')
            return 0;
        return n < kPortsPerName ? name.firstCom + n : 0;
    }
    return 0;
}

DeviceNode MakeUsbPortNode(const std::string& tty, int com, const UsbPortStrings& strings)
{
    const std::string vidPid = "USB\\VID_" + Hex(strings.idVendor, 4) + "&PID_" + Hex(strings.idProduct, 4);
    const std::string mi = "&MI_" + Hex(strings.interfaceNumber, 2);
    const std::string cls = "USB\\Class_" + Hex(strings.interfaceClass, 2);
    const std::string sub = "&SubClass_" + Hex(strings.interfaceSubClass, 2);
    const std::string prot = "&Prot_" + Hex(strings.interfaceProtocol, 2);

    DeviceNode node;
    node.className = "Ports";
    node.port = "COM" + std::to_string(com);
    node.friendlyName = DeviceName(strings) + " (" + node.port + ")";
    node.hardwareIds = {vidPid + "&REV_" + Hex(strings.bcdDevice, 4) + mi, vidPid + mi};
    node.compatibleIds = {cls + sub + prot, cls + sub, cls};
    node.device = "/dev/" + tty;
    return node;
}

}  // namespace setupapi
