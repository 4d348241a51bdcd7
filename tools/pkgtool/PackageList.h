// The list a package is built from: one unit a line,
//   <type> <product id> <date> <time> <name> <data file>
// for example "0xA0000 NV3G-01 2012.03.15 10.30.00 INPUT header.txt". The
// data file is the rest of the line, relative to the list's folder unless
// absolute. Blank lines and lines starting with '#' are skipped.
#pragma once

#include "PackageUnit.h"

#include <string>
#include <vector>

// Reads the list and the data files it names; false with a message in
// `error` when a line or a file is wrong.
bool ReadPackageList(const std::string& listPath, std::vector<PackageUnit>& units, std::string& error);
