// The XML kit's text rules over the input's bytes: escaping, as element
// text and as an attribute value, is undone by unescaping to the very
// bytes; escaped text holds no markup; and any text unescapes, entities and
// character references of every kind included, without reading past it.
#include "FuzzSupport.h"
#include "markup/MarkupText.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const bool attribute : {false, true}) {
        const std::string escaped = markup::Escape(text, attribute);
        if (escaped.find_first_of(attribute ? "<>\"'" : "<>") != std::string::npos)
            std::abort();
        if (markup::Unescape(escaped) != text)
            std::abort();
    }
    const std::string unescaped = markup::Unescape(text);
    // Unescaping never adds: a reference is longer than what it stands for.
    if (unescaped.size() > text.size())
        std::abort();
    fuzz::Keep(unescaped);
    fuzz::Keep(static_cast<uint64_t>(markup::IsName(text.c_str())));
    return 0;
}
