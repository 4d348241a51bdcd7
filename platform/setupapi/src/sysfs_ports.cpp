#include "sysfs_ports.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <string>
#include <sys/stat.h>

namespace setupapi {
namespace {

struct TtyName {
    const char* prefix;
    int firstCom;
};
// ttyUSB<n> is COM<n+1>, ttyACM<n> is COM<n+101>.
constexpr TtyName kTtyNames[] = {{"ttyUSB", 1}, {"ttyACM", 101}};
constexpr int kPortsPerName = 100;

std::string SysfsRoot()
{
    const char* root = std::getenv("SETUPAPI_SYSFS_ROOT");
    return (root != nullptr && *root != '\0') ? std::string(root) : std::string("/sys");
}

// The COM number a tty keeps, or 0 when it is not a USB serial tty.
int ComNumberOf(const std::string& tty)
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

// The first line of a small sysfs attribute, without its line end.
std::string ReadAttribute(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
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
    if (::realpath(root.c_str(), resolvedRoot) == nullptr ||
        ::realpath((root + "/class/tty/" + tty + "/device").c_str(), resolved) == nullptr)
        return std::string();
    const std::string top = resolvedRoot;
    std::string dir = resolved;
    for (int level = 0; level < 4; ++level) {
        if (dir.size() <= top.size() || dir.compare(0, top.size(), top) != 0)
            break;
        if (Exists(dir + "/bInterfaceNumber"))
            return dir;
        dir = Parent(dir);
    }
    return std::string();
}

// A two- or four-digit hex attribute in upper case, zero-padded.
std::string Hex(const std::string& path, size_t width)
{
    std::string value = ReadAttribute(path);
    if (value.empty() || value.size() > width ||
        value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        value = "0";
    for (char& c : value)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(width - value.size(), '0') + value;
}

DeviceNode MakeNode(const std::string& tty, int com, const std::string& iface)
{
    const std::string usb = Parent(iface);
    std::string name = ReadAttribute(iface + "/interface");
    if (name.empty())
        name = ReadAttribute(usb + "/product");
    if (name.empty())
        name = "USB Serial Port";

    const std::string vidPid =
        "USB\\VID_" + Hex(usb + "/idVendor", 4) + "&PID_" + Hex(usb + "/idProduct", 4);
    const std::string mi = "&MI_" + Hex(iface + "/bInterfaceNumber", 2);
    const std::string cls = "USB\\Class_" + Hex(iface + "/bInterfaceClass", 2);
    const std::string sub = "&SubClass_" + Hex(iface + "/bInterfaceSubClass", 2);
    const std::string prot = "&Prot_" + Hex(iface + "/bInterfaceProtocol", 2);

    DeviceNode node;
    node.className = "Ports";
    node.port = "COM" + std::to_string(com);
    node.friendlyName = name + " (" + node.port + ")";
    node.hardwareIds = {vidPid + "&REV_" + Hex(usb + "/bcdDevice", 4) + mi, vidPid + mi};
    node.compatibleIds = {cls + sub + prot, cls + sub, cls};
    node.device = "/dev/" + tty;
    return node;
}

}  // namespace

std::vector<DeviceNode> ListSysfsPorts()
{
    const std::string root = SysfsRoot();
    std::vector<std::pair<int, DeviceNode>> ports;
    DIR* dir = ::opendir((root + "/class/tty").c_str());
    if (dir == nullptr)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string tty = entry->d_name;
        const int com = ComNumberOf(tty);
        if (com == 0)
            continue;
        const std::string iface = FindInterface(root, tty);
        if (!iface.empty())
            ports.emplace_back(com, MakeNode(tty, com, iface));
    }
    ::closedir(dir);
    std::sort(ports.begin(), ports.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DeviceNode> nodes;
    for (auto& port : ports)
        nodes.push_back(std::move(port.second));
    return nodes;
}

}  // namespace setupapi
