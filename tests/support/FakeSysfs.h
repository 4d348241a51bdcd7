// A sysfs tree in a temporary folder, laid out as the kernel lays out USB
// serial ports, for the device list's sysfs listing
// (SETUPAPI_SYSFS_ROOT points at it).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace testenv {

struct FakeUsbPort {
    std::string tty;            // "ttyUSB0" (usb-serial) or "ttyACM0" (cdc-acm)
    std::string busPort;        // the device's place on the bus, e.g. "1-1"
    std::string interfaceName;  // the interface string; "" for none
    std::string product;        // the device's product string; "" for none
    std::string idVendor = "3e9d";
    std::string idProduct = "1001";
    std::string bcdDevice = "0000";
    std::string bInterfaceNumber = "02";
    std::string bInterfaceClass = "ff";
    std::string bInterfaceSubClass = "ff";
    std::string bInterfaceProtocol = "ff";
};

class FakeSysfs {
public:
    explicit FakeSysfs(std::string root) : m_root(std::move(root))
    {
        std::filesystem::create_directories(m_root + "/class/tty");
    }

    const std::string& Root() const { return m_root; }

    void AddUsbPort(const FakeUsbPort& port)
    {
        namespace fs = std::filesystem;
        const std::string usb = "devices/pci0000:00/0000:00:14.0/usb1/" + port.busPort;
        const std::string iface = usb + "/" + port.busPort + ":1." +
                                  std::to_string(std::stoi(port.bInterfaceNumber, nullptr, 16));
        Attribute(usb + "/idVendor", port.idVendor);
        Attribute(usb + "/idProduct", port.idProduct);
        Attribute(usb + "/bcdDevice", port.bcdDevice);
        if (!port.product.empty())
            Attribute(usb + "/product", port.product);
        Attribute(iface + "/bInterfaceNumber", port.bInterfaceNumber);
        Attribute(iface + "/bInterfaceClass", port.bInterfaceClass);
        Attribute(iface + "/bInterfaceSubClass", port.bInterfaceSubClass);
        Attribute(iface + "/bInterfaceProtocol", port.bInterfaceProtocol);
        if (!port.interfaceName.empty())
            Attribute(iface + "/interface", port.interfaceName);

        std::string classDevice;
        if (port.tty.rfind("ttyUSB", 0) == 0) {
            // usb-serial: interface / port device / tty / class device.
            classDevice = iface + "/" + port.tty + "/tty/" + port.tty;
            fs::create_directories(m_root + "/" + classDevice);
            fs::create_directory_symlink("../../../" + port.tty, m_root + "/" + classDevice + "/device");
        } else {
            // cdc-acm: the class device hangs off the interface itself.
            classDevice = iface + "/tty/" + port.tty;
            fs::create_directories(m_root + "/" + classDevice);
            fs::create_directory_symlink("../../../" + fs::path(iface).filename().string(),
                                         m_root + "/" + classDevice + "/device");
        }
        fs::create_directory_symlink("../../" + classDevice, m_root + "/class/tty/" + port.tty);
    }

    // A tty that is not on USB (an on-board UART).
    void AddPlatformTty(const std::string& tty)
    {
        namespace fs = std::filesystem;
        const std::string classDevice = "devices/platform/serial8250/tty/" + tty;
        fs::create_directories(m_root + "/" + classDevice);
        fs::create_directory_symlink("../../../serial8250", m_root + "/" + classDevice + "/device");
        fs::create_directory_symlink("../../" + classDevice, m_root + "/class/tty/" + tty);
    }

private:
    void Attribute(const std::string& relative, const std::string& value) const
    {
        const std::filesystem::path path = m_root + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << value << '\n';
    }

    std::string m_root;
};

}  // namespace testenv
