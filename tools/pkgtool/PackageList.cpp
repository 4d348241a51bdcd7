/*
 * Turns a text list into units with their data loaded. Each line is trimmed, split into five
 * fields and a file name, and checked before its file is read, so a malformed line costs no file
 * access. Reading stops at the first bad line, and the message names the list and the line number.
 * Units from earlier lines are still in the vector at that point.
 */
#include "PackageList.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

bool ReadWholeFile(const std::string& path, std::string& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    // An empty file sets the fail bit on `out`, not on `in`, so it counts as read and gives empty
    // data.
    out << in.rdbuf();
    data = out.str();
    return !in.bad();
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Trimmed(const std::string& text)
{
    // The carriage return is stripped too, so lists with CRLF line ends work.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ParseType(const std::string& text, uint32_t& type)
{
    // strtoull sets errno on overflow but does not clear it, and base 0 accepts 0xA0000 as well as
    // 655360.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno != 0 || value > std::numeric_limits<uint32_t>::max())
        return false;
    type = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

bool ReadPackageList(const std::string& listPath, std::vector<PackageUnit>& units, std::string& error)
{
    std::ifstream list(listPath);
    if (!list) {
        error = "cannot read " + listPath;
        return false;
    }
    const std::string folder = FolderOf(listPath);
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        const std::string where = listPath + ":" + std::to_string(number) + ": ";
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;

        std::istringstream fields(line);
        std::string type;
        PackageUnit unit;
        fields >> type >> unit.productId >> unit.date >> unit.time >> unit.name;
        std::string file;
        std::getline(fields, file);
        file = Trimmed(file);
        // Too few fields put the stream in a failed state and getline then leaves `file` empty, so
        // this one test covers a line that ends early at any field.
        if (file.empty()) {
            error = where + "expected: type product date time name file";
            return false;
        }
        if (!ParseType(type, unit.type)) {
            error = where + "bad unit type '" + type + "'";
            return false;
        }
        if (unit.productId.size() > 8 || unit.date.size() > 16 || unit.time.size() > 16 || unit.name.size() > 32) {
            error = where + "a field is longer than the header holds (product 8, date 16, time 16, name 32)";
            return false;
        }
        const std::string path = file[0] == '/' ? file : folder + file;
        if (!ReadWholeFile(path, unit.data)) {
            error = where + "cannot read " + path;
            return false;
        }
        if (unit.data.size() > std::numeric_limits<uint32_t>::max()) {
            error = where + path + " is too large for a unit";
            return false;
        }
        units.push_back(std::move(unit));
    }
    if (units.empty()) {
        error = listPath + ": no units";
        return false;
    }
    return true;
}
