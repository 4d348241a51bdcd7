#include "StoreFile.h"

#include "zoph/module.h"

#include <gtest/gtest.h>

namespace clienttest {

StoreFile::StoreFile(const std::string& path, const char* password)
{
    IClassFactory* factory = nullptr;
    if (FAILED(zoph::GetClassObject(L"ZophUC", CLSID_ZophUserCfg, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory)))) {
        ADD_FAILURE() << "no settings store class";
        return;
    }
    factory->CreateInstance(nullptr, __uuidof(IZophUserCfg), reinterpret_cast<void**>(&m_store));
    factory->Release();
    if (m_store == nullptr)
        return;
    try {
        m_store->GetParams()->PutValue("Password", password);
        m_store->Open(path.c_str());
        m_open = true;
    } catch (const _com_error&) {
        m_open = false;
    }
}

StoreFile::~StoreFile()
{
    if (m_store == nullptr)
        return;
    if (m_open)
        m_store->raw_Close();
    m_store->Release();
}

std::string StoreFile::Value(const std::string& name)
{
    return std::string(static_cast<const char*>(m_store->GetValueStr(name.c_str(), "")));
}

_variant_t StoreFile::TypedValue(const std::string& name)
{
    return m_store->GetValue(name.c_str());
}

void StoreFile::SetValue(const std::string& name, const std::string& text)
{
    m_store->SetValue(name.c_str(), text.c_str());
}

std::vector<std::string> StoreFile::List(const std::string& name)
{
    std::vector<std::string> items;
    const LONG count = m_store->GetListCount(name.c_str());
    for (LONG i = 0; i < count; ++i)
        items.emplace_back(static_cast<const char*>(m_store->GetListItem(name.c_str(), i)));
    return items;
}

void StoreFile::SetList(const std::string& name, const std::vector<std::string>& items)
{
    m_store->ClearList(name.c_str());
    for (size_t i = 0; i < items.size(); ++i)
        m_store->InsertListItem(name.c_str(), items[i].c_str(), static_cast<LONG>(i));
}

void StoreFile::SetServers(const std::vector<StoredServer>& servers, const std::string& defaultServer)
{
    std::vector<std::string> names;
    for (const StoredServer& server : servers) {
        names.push_back(server.name);
        SetList(server.name, server.items);
    }
    SetList("ServerList", names);
    SetList("DefaultLoginServer", {defaultServer});
}

}  // namespace clienttest
