/*
 * Lists USB serial ports by walking the tty folder of sysfs. Each tty name is first turned into a
 * COM number, then its device link is followed up to the USB interface, whose attributes and those
 * of the device above it are handed on to build the node. A tty that fails either step is left
 * out, and the result is sorted by COM number.
 */
#include "sysfs_ports.h"

#include "setupapi/usb_port_node.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <string>
#include <sys/stat.h>

namespace setupapi {
namespace {

// Another root may be named in the environment, and every path below is built on it.
std::string SysfsRoot()
{
    const char* root = std::getenv("SETUPAPI_SYSFS_ROOT");
    return (root != nullptr && *root != '\0') ? std::string(root) : std::string("/sys");
}

// The first line of a small sysfs attribute, without its line end.
std::string ReadAttribute(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    // A missing, unreadable or empty attribute gives "", so a device lacking some of its strings
    // can still be listed.
    if (!in || !std::getline(in, line))
        return std::string();
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Works on the text alone and stops at "/", so climbing too far cannot yield an empty path.
std::string Parent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The USB interface a tty hangs off: the nearest folder above its device
// that has an interface number, not leaving the sysfs tree.
std::string FindInterface(const std::string& root, const std::string& tty)
{
    char resolvedRoot[PATH_MAX];
    char resolved[PATH_MAX];
    // Entries under class/tty lead elsewhere through symbolic links, so both paths are resolved;
    // otherwise the prefix test below would compare unlike spellings. A tty without a device link
    // ends here.
    if (::realpath(root.c_str(), resolvedRoot) == nullptr ||
        ::realpath((root + "/class/tty/" + tty + "/device").c_str(), resolved) == nullptr)
        return std::string();
    const std::string top = resolvedRoot;
    std::string dir = resolved;
    // Looks at the device folder itself and at most three above it. A ttyACM device link leads to
    // the interface folder itself, while that of a ttyUSB leads to a folder within it and needs
    // one step up.
    for (int level = 0; level < 4; ++level) {
        if (dir.size() <= top.size() || dir.compare(0, top.size(), top) != 0)
            break;
        if (Exists(dir + "/bInterfaceNumber"))
            return dir;
        dir = Parent(dir);
    }
    return std::string();
}

DeviceNode MakeNode(const std::string& tty, int com, const std::string& iface)
{
    // The interface folder lies directly inside the folder of its USB device, which holds the
    // product string and the vendor, product and revision numbers.
    const std::string usb = Parent(iface);
    UsbPortStrings strings;
    strings.interfaceName = ReadAttribute(iface + "/interface");
    strings.product = ReadAttribute(usb + "/product");
    strings.idVendor = ReadAttribute(usb + "/idVendor");
    strings.idProduct = ReadAttribute(usb + "/idProduct");
    strings.bcdDevice = ReadAttribute(usb + "/bcdDevice");
    strings.interfaceNumber = ReadAttribute(iface + "/bInterfaceNumber");
    strings.interfaceClass = ReadAttribute(iface + "/bInterfaceClass");
    strings.interfaceSubClass = ReadAttribute(iface + "/bInterfaceSubClass");
    strings.interfaceProtocol = ReadAttribute(iface + "/bInterfaceProtocol");
    return MakeUsbPortNode(tty, com, strings);
}

}  // namespace

std::vector<DeviceNode> ListSysfsPorts()
{
    const std::string root = SysfsRoot();
    std::vector<std::pair<int, DeviceNode>> ports;
    // A folder that cannot be opened gives an empty list, the same as a machine without ports.
    DIR* dir = ::opendir((root + "/class/tty").c_str());
    if (dir == nullptr)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string tty = entry->d_name;
        // Also drops "." and "..", which are no serial tty names.
        const int com = ComNumberOfTty(tty);
        if (com == 0)
            continue;
        const std::string iface = FindInterface(root, tty);
        if (!iface.empty())
            ports.emplace_back(com, MakeNode(tty, com, iface));
    }
    ::closedir(dir);
    // readdir promises no order. Comparing the number alone is enough, since no two tty names
    // share one: ttyUSB0 is 1 and ttyACM0 is 101.
    std::sort(ports.begin(), ports.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DeviceNode> nodes;
    for (auto& port : ports)
        nodes.push_back(std::move(port.second));
    return nodes;
}

}  // namespace setupapi
