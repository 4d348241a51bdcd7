#include "MarkupDocument.h"

#include "markup/MarkupText.h"

#include <vector>

namespace markup {

namespace {

constexpr const char* kEol = "\r\n";

// An element holding text is written on one line with everything inside it:
// a line break there would become part of its text.
bool HoldsText(pugi::xml_node element)
{
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return true;
    }
    return false;
}

void WriteStartTag(std::string& out, pugi::xml_node element)
{
    out += '<';
    out += element.name();
    for (pugi::xml_attribute attribute : element.attributes()) {
        out += ' ';
        out += attribute.name();
        out += "=\"";
        out += Escape(attribute.value(), true);
        out += '"';
    }
}

struct Step
{
    pugi::xml_node node;
    bool closing;  // the end tag of an element whose content is written
    bool inLine;   // inside an element written on one line
};

}  // namespace

std::string WriteDocument(const pugi::xml_document& doc, const std::string& declaration)
{
    std::string out;
    if (!declaration.empty()) {
        out += declaration;
        out += kEol;
    }
    // Without recursion: documents built through the kit may nest deeply.
    std::vector<Step> steps;
    for (pugi::xml_node node = doc.last_child(); node; node = node.previous_sibling())
        steps.push_back({node, false, false});
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        const pugi::xml_node node = step.node;
        if (step.closing) {
            out += "</";
            out += node.name();
            out += '>';
            if (!step.inLine)
                out += kEol;
            continue;
        }
        switch (node.type()) {
        case pugi::node_element: {
            WriteStartTag(out, node);
            if (!node.first_child()) {
                out += "/>";
                break;
            }
            const bool contentInLine = step.inLine || HoldsText(node);
            out += '>';
            if (!contentInLine)
                out += kEol;
            steps.push_back({node, true, step.inLine});
            for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
                steps.push_back({child, false, contentInLine});
            continue;
        }
        case pugi::node_pcdata:
            out += Escape(node.value(), false);
            continue;
        case pugi::node_cdata:
            out += "<![CDATA[";
            out += node.value();
            out += "]]>";
            continue;
        case pugi::node_comment:
            out += "<!--";
            out += node.value();
            out += "-->";
            break;
        case pugi::node_pi:
            out += "<?";
            out += node.name();
            if (*node.value() != '\0') {
                out += ' ';
                out += node.value();
            }
            out += "?>";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE ";
            out += node.value();
            out += '>';
            break;
        default:
            continue;
        }
        // Nodes that stand on a line of their own when not inside a text.
        if (!step.inLine)
            out += kEol;
    }
    return out;
}

}  // namespace markup
