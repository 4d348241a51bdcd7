// The plug-in object, written once for all six plug-ins. Each plug-in class
// T derives from CPluginObject<T, IBasePlugin> (logic plug-ins) or
// CUIPluginObject<T> (window plug-ins) and fills the variation points:
//
//   static constexpr const char* kClassName;            // for the sinks' trace origins
//   static const PluginIdentity& Identity();
//   static std::span<const PluginComponentSlot<T>> Components();  // main component first
//   static std::span<const int> TeardownOrder();        // component ids
//   ~T() { Uninitialize(); }                            // while T's members still exist
//
// and, where it differs from the defaults here, int OnNotify(code, param,
// mode), static bool OnDeviceEvent(id, param), Activate() and
// Uninitialize(). A plug-in's module exports its object through
// TALVIK_PLUGIN_ENTRY(T).
#pragma once

#include "talvik/public/DeviceEventSink.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IPlugin.h"
#include "talvik/public/IPluginHost.h"
#include "talvik/public/NotifySink.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "mfc/sync.h"

#include <cstdint>
#include <span>

// One row of a plug-in's component table: how the component of `id` is
// read, made (its class's CreateInstance, kept in the plug-in's member) and
// ended (the member cleared, then DestroyCOMP(0)).
template <class T>
struct PluginComponentSlot
{
    int id;
    IBaseInterface* (*get)(T& plugin);
    void (*create)(T& plugin);
    void (*destroy)(T& plugin);
};

// The row of a component kept in T's member `Member` (a pointer to the
// component's interface) and made by `Component`.
template <class T, auto Member, class Component>
constexpr PluginComponentSlot<T> ComponentSlot(int id)
{
    return {id, [](T& plugin) -> IBaseInterface* { return plugin.*Member; },
            [](T& plugin) { plugin.*Member = Component::CreateInstance(); },
            [](T& plugin) {
                // Forgotten first: a component whose DestroyCOMP throws is
                // gone all the same and must never be handed out again.
                auto* component = static_cast<Component*>(plugin.*Member);
                plugin.*Member = nullptr;
                component->DestroyCOMP(0);
            }};
}

// Device events every plug-in answers true without acting on them.
inline bool IsKnownDeviceEvent(int id)
{
    return id == DEVICE_EVENT_REMOVED || id == DEVICE_EVENT_A || id == DEVICE_EVENT_STATUS || id == DEVICE_EVENT_B;
}

template <class T, class Base>
class CPluginObject : public Base, public IDestroyEvent
{
public:
    // The module's one object, made on the first call; NULL when it cannot
    // be made. Nothing is thrown.
    static IBasePlugin* CreatePlugin()
    {
        try {
            if (s_pInstance == nullptr)
                s_pInstance = new T();
            return s_pInstance;
        } catch (...) {
            return nullptr;
        }
    }

    void Release() override
    {
        try {
            delete this;
        } catch (...) {
            // Nothing leaves the plug-in.
        }
    }

    int GetStatus() override { return m_nStatus; }

    void SetHost(IPluginHost* host) override
    {
        m_pHost = host;
        g_pHost = host;
    }

    // On the host's UI thread, which from now on runs every queued
    // notification and device event of the plug-in.
    bool Initialize() override
    {
        m_bInitialized = true;
        CNotifySink<T>::GetInstance(&Self());
        CDeviceEventSink<T>::GetInstance(&Self());
        return true;
    }

    bool GetComponent(int componentId, IBaseInterface** out) override
    {
        if (out == nullptr)
            return false;
        *out = nullptr;
        CSingleLock lock(&m_csLock, TRUE);
        if (const PluginComponentSlot<T>* slot = FindSlot(componentId)) {
            try {
                if (slot->get(Self()) == nullptr) {
                    slot->create(Self());
                    if (slot == &T::Components().front() && slot->get(Self()) != nullptr)
                        RegisterDeviceSink();
                }
                *out = slot->get(Self());
            } catch (...) {
                // Handed out as missing; tried again on the next request.
                *out = nullptr;
            }
            return true;
        }
        if (componentId == NOTIFY_SINK_ID) {
            if (CNotifySink<T>* sink = CNotifySink<T>::GetInstance(&Self())) {
                *out = static_cast<INotifySink*>(sink);
                m_nStatus = 0;
            }
            return true;
        }
        return false;
    }

    int GetPluginKind() override { return T::Identity().kind; }
    const char* GetGUID() override { return T::Identity().guid; }
    int GetVersion() override { return T::Identity().version; }
    const char* GetName() override { return T::Identity().name; }
    bool Reserved9() override { return true; }
    void OnDestroy() override {}

    // Unregisters the device-event sink (also when it never was), then ends
    // the components in teardown order. The object, its sinks and the host
    // stay; a later request makes the components again.
    void Uninitialize()
    {
        CSingleLock lock(&m_csLock, TRUE);
        UnregisterDeviceSink();
        for (int id : T::TeardownOrder()) {
            const PluginComponentSlot<T>* slot = FindSlot(id);
            if (slot == nullptr || slot->get(Self()) == nullptr)
                continue;
            try {
                slot->destroy(Self());
            } catch (...) {
                // A component that failed its teardown is forgotten all
                // the same.
            }
        }
    }

    // Host notifications, from the notify sink: the teardown ends the
    // components; everything else is left alone.
    int OnNotify(int code, intptr_t /*param*/, int /*mode*/)
    {
        if (code == NOTIFY_TEARDOWN)
            Self().Uninitialize();
        return 0;
    }

    // Device events, from the device-event sink.
    static bool OnDeviceEvent(int id, intptr_t /*param*/) { return IsKnownDeviceEvent(id); }

protected:
    CPluginObject() = default;

    // T's destructor has run Uninitialize. The module is left as loaded:
    // the next CreatePlugin makes a new object, with no host until its
    // SetHost.
    ~CPluginObject() override
    {
        CNotifySink<T>::DeleteInstance();
        CDeviceEventSink<T>::DeleteInstance();
        g_pHost = nullptr;
        s_pInstance = nullptr;
    }

    CPluginObject(const CPluginObject&) = delete;
    CPluginObject& operator=(const CPluginObject&) = delete;

    T& Self() { return static_cast<T&>(*this); }

    int m_nStatus = 0;
    bool m_bInitialized = false;
    IPluginHost* m_pHost = nullptr;
    CCriticalSection m_csLock;  // GetComponent and Uninitialize

private:
    static const PluginComponentSlot<T>* FindSlot(int id)
    {
        for (const PluginComponentSlot<T>& slot : T::Components()) {
            if (slot.id == id)
                return &slot;
        }
        return nullptr;
    }

    void RegisterDeviceSink()
    {
        try {
            IDeviceMgr* devices = QueryService<IDeviceMgr>(DEVICE_MGR_GUID, DEVICE_MGR_ID, g_pHost);
            if (devices == nullptr)
                return;
            ServiceRelease release(devices);
            if (CDeviceEventSink<T>* sink = CDeviceEventSink<T>::GetInstance(&Self()))
                devices->RegisterEventSink(sink);
        } catch (...) {
            // A device manager that throws registers nothing.
        }
    }

    void UnregisterDeviceSink()
    {
        try {
            IDeviceMgr* devices = QueryService<IDeviceMgr>(DEVICE_MGR_GUID, DEVICE_MGR_ID, g_pHost);
            if (devices == nullptr)
                return;
            ServiceRelease release(devices);
            if (CDeviceEventSink<T>* sink = CDeviceEventSink<T>::GetInstance(&Self()))
                devices->UnregisterEventSink(sink);
        } catch (...) {
            // Nothing leaves the plug-in.
        }
    }

    inline static T* s_pInstance = nullptr;
};

// The window plug-ins' object: IUIPlugin's slots on top.
template <class T>
class CUIPluginObject : public CPluginObject<T, IUIPlugin>
{
public:
    bool Reserved10(int, int, int, int, int) override { return true; }
    // The framework's part of a window plug-in's main action.
    int Activate() override
    {
        this->m_nStatus = -2;
        return this->m_nStatus;
    }
    void Reserved12() override {}
    void Reserved13(int, int, int, int) override {}
    bool IsInitialized() override { return this->m_bInitialized; }

protected:
    CUIPluginObject() = default;
};

// The module's one export the host enters by.
#define TALVIK_PLUGIN_ENTRY(PluginClass) \
    extern "C" TALVIK_EXPORT IBasePlugin* CreatePlugin() { return PluginClass::CreatePlugin(); }
