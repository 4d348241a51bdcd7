// What each of the six plug-in modules exports, read from its dynamic symbol
// table: its entry point and the exported classes' members, nothing else (a
// second plug-in's copy of anything else would interpose the first's).
#include "PluginFixture.h"

#include <gmock/gmock.h>

#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using fwtest::PluginTest;

namespace {

// The names the module's dynamic symbol table defines and shows to other
// modules, demangled; empty when the file is not a 64-bit ELF file.
std::vector<std::string> DefinedExports(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto at = [&](size_t offset, size_t size) { return offset + size <= image.size() ? image.data() + offset : nullptr; };

    Elf64_Ehdr header;
    if (at(0, sizeof header) == nullptr || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0 ||
        image[EI_CLASS] != ELFCLASS64)
        return {};
    std::memcpy(&header, image.data(), sizeof header);
    auto section = [&](size_t index) {
        Elf64_Shdr s{};
        if (const char* p = at(header.e_shoff + index * sizeof s, sizeof s))
            std::memcpy(&s, p, sizeof s);
        return s;
    };
    std::vector<std::string> names;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (size_t offset = sizeof(Elf64_Sym); offset + sizeof(Elf64_Sym) <= symbols.sh_size;
             offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            const char* p = at(symbols.sh_offset + offset, sizeof symbol);
            if (p == nullptr)
                break;
            std::memcpy(&symbol, p, sizeof symbol);
            const int visibility = ELF64_ST_VISIBILITY(symbol.st_other);
            if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL ||
                (visibility != STV_DEFAULT && visibility != STV_PROTECTED))
                continue;
            const char* name = at(strings.sh_offset + symbol.st_name, 1);
            if (name == nullptr)
                continue;
            std::unique_ptr<char, decltype(&std::free)> demangled(
                abi::__cxa_demangle(name, nullptr, nullptr, nullptr), &std::free);
            names.push_back(demangled ? demangled.get() : name);
        }
    }
    return names;
}

}  // namespace

TEST_F(PluginTest, EveryPluginExportsOnlyItsEntryPointAndTheExportedClasses)
{
    for (const std::string& name : fwtest::kSix) {
        SCOPED_TRACE(name);
        const std::vector<std::string> exports = DefinedExports(Module(name));
        EXPECT_THAT(exports, ::testing::Contains("CreatePlugin"));
        for (const std::string& symbol : exports) {
            EXPECT_TRUE(symbol == "CreatePlugin" || symbol.starts_with("CPublicFunction::") ||
                        symbol.starts_with("CPlayTone::"))
                << "exported: " << symbol;
        }
    }
}
