/*
 * Reads an INI-like text file into sections that keep both their raw lines and their parsed keys,
 * and writes it back with one owner's sections replaced. A caller reads the table, picks out its
 * nodes by name prefix, and hands the table and a new node list to WriteTable. Other sections are
 * written from their raw lines, so comments and unparsed text in them survive, while the owner's
 * are rebuilt from their keys alone.
 */
#include "devsim/DeviceTable.h"

#include "devsim/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace devsim {
namespace {

std::string Trim(const std::string& s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t' || s[begin] == '\r'))
        ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r'))
        --end;
    return s.substr(begin, end - begin);
}

// A name shorter than the prefix compares unequal; an empty prefix matches every name.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }


}  // namespace

// The first of several equal keys wins. The pointer leads into `keys` and goes stale when that
// vector changes.
const std::string* TableNode::Find(const std::string& key) const
{
    for (const auto& entry : keys)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

bool ReadTable(const std::string& path, TableFile& table, std::string& error)
{
    table = TableFile{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The message is built before close(), which may overwrite errno.
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);

    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string text = Trim(line);
        // Trimmed text is tested, so an indented header counts, and "[]" opens a section with an
        // empty name.
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
            TableFile::Section section;
            section.name = text.substr(1, text.size() - 2);
            section.node.section = section.name;
            section.lines.push_back(line);
            table.sections.push_back(std::move(section));
            continue;
        }
        if (table.sections.empty()) {
            table.preamble.push_back(line);
            continue;
        }
        TableFile::Section& section = table.sections.back();
        section.lines.push_back(line);
        if (text.empty() || text[0] == ';' || text[0] == '#')
            continue;
        // Only the first '=' splits: "Port = a=b" gives key "Port" and value "a=b".
        const size_t eq = text.find('=');
        if (eq != std::string::npos)
            section.node.keys.emplace_back(Trim(text.substr(0, eq)), Trim(text.substr(eq + 1)));
    }
    return true;
}

std::vector<TableNode> OwnNodes(const TableFile& table, const std::string& prefix)
{
    std::vector<TableNode> nodes;
    for (const auto& section : table.sections)
        if (StartsWith(section.name, prefix))
            nodes.push_back(section.node);
    return nodes;
}

bool WriteTable(const std::string& path, const TableFile& table, const std::string& prefix,
                const std::vector<TableNode>& nodes, std::string& error)
{
    std::ostringstream out;
    for (const auto& line : table.preamble)
        out << line << '\n';
    for (const auto& section : table.sections) {
        if (StartsWith(section.name, prefix))
            continue;
        for (const auto& line : section.lines)
            out << line << '\n';
    }
    for (const auto& node : nodes) {
        out << '[' << node.section << "]\n";
        for (const auto& [key, value] : node.keys)
            out << key << '=' << value << '\n';
        // When the file is read back, this blank line belongs to the node's own section, so it
        // goes with that section at the next write and blank lines don't pile up.
        out << '\n';
    }
    const std::string text = out.str();

    return WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}

}  // namespace devsim
