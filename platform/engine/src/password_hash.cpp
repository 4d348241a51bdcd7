/*
 * Reads the cost out of an Argon2id hash text and decides whether it is low enough to accept;
 * nothing is hashed here. The parser moves one view through the text from front to back, so the
 * fields must come in the fixed order v, m, t, p.
 */
#include "password_hash.h"

#include <sodium.h>

namespace zoph {

namespace {

// "<name>=<decimal>" at the front of `text`, moved past; a number of more
// than 19 digits is no cost anyone wrote.
std::optional<uint64_t> TakeNumber(std::string_view& text, std::string_view name)
{
    // The size is checked before the index, so a text that ends right after the name is refused,
    // not read past.
    if (text.substr(0, name.size()) != name || text.size() <= name.size() || text[name.size()] != '=')
        return std::nullopt;
    // A failure after this leaves the view moved, so callers give up rather than try another
    // field.
    text.remove_prefix(name.size() + 1);
    uint64_t number = 0;
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // Nineteen digits always fit in 64 bits, so the sum below cannot overflow.
        if (digits == 19)
            return std::nullopt;
        number = number * 10 + static_cast<uint64_t>(text[digits] - '0');
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    text.remove_prefix(digits);
    return number;
}

bool TakeText(std::string_view& text, std::string_view expected)
{
    if (text.substr(0, expected.size()) != expected)
        return false;
    text.remove_prefix(expected.size());
    return true;
}

}  // namespace

std::optional<HashCost> ParseHashCost(std::string_view hash)
{
    std::string_view rest = hash;
    if (!TakeText(rest, "$argon2id$") || !TakeNumber(rest, "v") || !TakeText(rest, "$"))
        return std::nullopt;
    HashCost cost;
    const std::optional<uint64_t> memory = TakeNumber(rest, "m");
    if (!memory || !TakeText(rest, ","))
        return std::nullopt;
    const std::optional<uint64_t> passes = TakeNumber(rest, "t");
    if (!passes || !TakeText(rest, ","))
        return std::nullopt;
    const std::optional<uint64_t> lanes = TakeNumber(rest, "p");
    if (!lanes || !TakeText(rest, "$"))
        return std::nullopt;
    cost.memoryKiB = *memory;
    cost.passes = *passes;
    cost.lanes = *lanes;
    return cost;
}

bool HashCostWithinBounds(std::string_view hash)
{
    const std::optional<HashCost> cost = ParseHashCost(hash);
    // libsodium's limit is in bytes and the hash text counts KiB: m=65536,t=2,p=1 just passes,
    // m=65537 does not.
    return cost && cost->memoryKiB <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 &&
           cost->passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE && cost->lanes == 1;
}

}  // namespace zoph
