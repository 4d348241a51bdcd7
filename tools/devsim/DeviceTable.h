// The device table file that stands in for the PC's device list: one
// section per device node, keys "Class", "FriendlyName", "HardwareId",
// "CompatibleId", "Port", "Device", "Present". The card owns the sections
// whose names start with its prefix and leaves every other line alone.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace devsim {

struct TableNode {
    std::string section;
    std::vector<std::pair<std::string, std::string>> keys;

    const std::string* Find(const std::string& key) const;
    bool operator==(const TableNode& other) const = default;
};

struct TableFile {
    std::vector<std::string> preamble;   // lines before the first section
    struct Section {
        std::string name;
        std::vector<std::string> lines;  // as read, comments included
        TableNode node;                  // the parsed keys
    };
    std::vector<Section> sections;
};

// Reads the file; a missing file is an empty table. False only on a read error.
bool ReadTable(const std::string& path, TableFile& table, std::string& error);

// The nodes whose section names start with `prefix`, in file order.
std::vector<TableNode> OwnNodes(const TableFile& table, const std::string& prefix);

// Writes `table`'s lines, minus the sections starting with `prefix`, plus
// `nodes`, through a temporary file renamed over `path`.
bool WriteTable(const std::string& path, const TableFile& table, const std::string& prefix,
                const std::vector<TableNode>& nodes, std::string& error);

}  // namespace devsim
