// The salted hash of its password that a store of the earlier, unencrypted
// form keeps: Argon2id in its text form ("$argon2id$v=19$m=...,t=...,p=...$
// salt$hash"). Its cost parameters come from the file, so they are taken
// only up to the ones this engine writes: a file may not make the start
// hash for days or with gigabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zoph {

struct HashCost {
    uint64_t memoryKiB = 0;
    uint64_t passes = 0;
    uint64_t lanes = 0;
};

// The cost of an Argon2id hash text; nothing for any other text.
std::optional<HashCost> ParseHashCost(std::string_view hash);

// Whether the hash is Argon2id at no more than the memory and passes this
// engine hashes with, in one lane.
bool HashCostWithinBounds(std::string_view hash);

}  // namespace zoph
