// pkgtool build LIST OUT   writes a firmware package from a list of units
// pkgtool verify FILE      checks a package and lists its units
#include "PackageCheck.h"
#include "PackageList.h"
#include "PackageWriter.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The exit status is 2 for a wrong call, so scripts can tell it from the 1 that a failed build or
// check returns.
int Usage()
{
    std::fprintf(stderr, "usage: pkgtool build LIST OUT\n       pkgtool verify FILE\n");
    return 2;
}

int Build(const std::string& listPath, const std::string& outPath)
{
    std::vector<PackageUnit> units;
    std::string error;
    if (!ReadPackageList(listPath, units, error)) {
        std::fprintf(stderr, "pkgtool: %s\n", error.c_str());
        return 1;
    }
    // The whole package is assembled in memory before any file is opened, so a bad list leaves an
    // earlier output untouched.
    const std::string package = BuildPackage(units);
    // Written aside and renamed, so that a failed build leaves no half package.
    const std::string partPath = outPath + ".part";
    {
        std::ofstream out(partPath, std::ios::binary | std::ios::trunc);
        out.write(package.data(), static_cast<std::streamsize>(package.size()));
        // Buffered bytes may reach the disk only here, so the stream is tested after closing; a
        // full disk could otherwise go unnoticed.
        out.close();
        if (!out) {
            std::fprintf(stderr, "pkgtool: cannot write %s\n", partPath.c_str());
            std::remove(partPath.c_str());
            return 1;
        }
    }
    // The part file differs from the target only in its suffix, so both lie in the same directory
    // and the rename copies no data.
    if (std::rename(partPath.c_str(), outPath.c_str()) != 0) {
        std::fprintf(stderr, "pkgtool: cannot write %s\n", outPath.c_str());
        std::remove(partPath.c_str());
        return 1;
    }
    return 0;
}

int Verify(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pkgtool: cannot read %s\n", path.c_str());
        return 1;
    }
    std::ostringstream bytes;
    // An empty file inserts nothing and leaves an empty string, which goes to CheckPackage like
    // other content.
    bytes << in.rdbuf();

    std::vector<UnitListing> units;
    std::string error;
    // The verdict is held back until the listing is printed, so a bad package still shows the
    // units CheckPackage handed over.
    const bool good = CheckPackage(bytes.str(), units, error);
    // Lengths are 32-bit but their sum may not be: two units of 3000000000 bytes give 6000000000.
    uint64_t total = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const UnitListing& unit = units[i];
        std::printf("unit %zu: type 0x%" PRIX32 " (%s), product \"%s\", %s %s, name \"%s\", %" PRIu32
                    " bytes, data at %" PRIu64 "\n",
                    i, unit.type, UnitImageName(unit.type), unit.productId.c_str(), unit.date.c_str(),
                    unit.time.c_str(), unit.name.c_str(), unit.dataLength, unit.dataOffset);
        total += unit.dataLength;
    }
    if (!good) {
        std::fprintf(stderr, "pkgtool: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: OK, %zu units, %" PRIu64 " bytes of data\n", path.c_str(), units.size(), total);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The program name is dropped, so "build LIST OUT" counts as three arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build")
        return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "verify")
        return Verify(args[1]);
    return Usage();
}
