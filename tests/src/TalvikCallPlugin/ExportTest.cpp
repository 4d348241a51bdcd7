// What the call logic's module exports by name: its entry, the framework's
// text and place functions and the tone player, and nothing else.
#include "HostFolder.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// A name that is not a mangled C++ name, such as CreatePlugin, makes __cxa_demangle fail and is
// returned unchanged. The buffer it returns comes from malloc, hence free, which accepts null as
// well.
std::string Demangled(const char* name)
{
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const std::string result = status == 0 && text != nullptr ? text : name;
    std::free(text);
    return result;
}

// The functions a 64-bit ELF module defines in its dynamic symbol table,
// demangled.
std::set<std::string> ExportedFunctions(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> functions;
    // A file too short for the header, or without the ELF magic, gives an empty set, which the
    // test rejects.
    if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, SELFMAG, ELFMAG) != 0)
        return functions;
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    // Copies out the section header at e_shoff + index * e_shentsize; with 64-byte entries, index
    // 3 lies 192 bytes past e_shoff. One that would run past the image comes back zeroed, and its
    // type 0 is not SHT_DYNSYM.
    auto section = [&](size_t index) {
        Elf64_Shdr shdr{};
        const size_t at = header.e_shoff + index * header.e_shentsize;
        if (at + sizeof shdr <= image.size())
            std::memcpy(&shdr, image.data() + at, sizeof shdr);
        return shdr;
    };
    for (size_t index = 0; index < header.e_shnum; ++index) {
        const Elf64_Shdr symbols = section(index);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        // A symbol table's sh_link is the index of its string table, from whose start st_name
        // counts.
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (size_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + at, sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // An undefined section index marks an import. Weak symbols count as exports too, since
            // inline functions and template instances are emitted that way.
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF ||
                (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            // The string table's names end in a null byte, so a pointer to the start is enough. A
            // constructor's complete and base variants demangle to the same text, and the set
            // keeps it once.
            functions.insert(Demangled(image.data() + strings.sh_offset + symbol.st_name));
        }
    }
    return functions;
}

}  // namespace

TEST(CallExports, TheModuleExportsItsEntryTheFrameworksFunctionsAndTheTonePlayerAlone)
{
    const std::set<std::string> functions = ExportedFunctions(clienttest::BuiltPlugin("TalvikCallPlugin"));
    // With an empty set the loop below would pass without checking a single name.
    ASSERT_FALSE(functions.empty());
    for (const std::string& function : functions) {
        const bool known = function == "CreatePlugin" || function.starts_with("CPublicFunction::") ||
                           function.starts_with("CPlayTone::");
        EXPECT_TRUE(known) << function;
    }
    // The loop above catches names too many, this one names missing. The [abi:cxx11] tag is part
    // of the demangled text of functions returning libstdc++'s newer std::string, so it has to be
    // spelled out.
    for (const char* wanted :
         {"CreatePlugin", "CPlayTone::CPlayTone()", "CPlayTone::CPlayTone(CPlayTone const&)", "CPlayTone::~CPlayTone()",
          "CPlayTone::operator=(CPlayTone const&)", "CPlayTone::PlayTone(wchar_t const*, int, E_PLAY_SWITCH)",
          "CPlayTone::StopTone()", "CPlayTone::IsPlaying() const", "CPlayTone::GetAudiInfo(unsigned int)",
          "CPlayTone::GetMusicLength() const", "CPlayTone::GetMusicLength[abi:cxx11](tagFAST_TIME_FORMAT)",
          "CPlayTone::GetPlaySwitch(E_PLAY_SWITCH)", "CPlayTone::SetPlaySwitch(long, bool)",
          "CPublicFunction::GetExeDirectory[abi:cxx11]()"})
        EXPECT_EQ(functions.count(wanted), 1u) << wanted;
}
