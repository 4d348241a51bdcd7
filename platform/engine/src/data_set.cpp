#include "data_set.h"

#include "reply_xml.h"

namespace zoph {

DataSet::DataSet(std::vector<script::ReplyElement> reply)
    : EngineObject(L"ZophDataSet", CLSID_ZophLogin, __uuidof(IZophDataSet)), m_reply(std::move(reply))
{
}

HRESULT DataSet::raw_ToXml(BSTR root, BSTR* xml)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(xml, L"ToXml", {ArgText(root)});
        if (FAILED(hr))
            return hr;
        std::wstring text;
        if (!ReplyXml(ArgText(root), m_reply, text))
            return Fail(E_INVALIDARG, L"the root or a reply element has no XML name");
        return GetOut(xml, text);
    });
}

}  // namespace zoph
