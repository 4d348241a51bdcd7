// Lays units out as a package: the zero file header, then per unit its
// header, its block CRC table, its data and the padding to 4 bytes.
#pragma once

#include "PackageUnit.h"

#include <string>
#include <vector>

std::string BuildPackage(const std::vector<PackageUnit>& units);
