// The receiving side of events, for components that handle an engine
// object's events with their own member functions:
//
//   class CUIPLoginBasicComp : public IUIPLoginBasic, public com::EventReceiver { ... };
//   Hook(m_spLogin, &IZophLoginEvents::OnFail, this, &CUIPLoginBasicComp::OnFail);
//   Unhook(m_spLogin, &IZophLoginEvents::OnFail, this, &CUIPLoginBasicComp::OnFail);
//
// Every Hook adds one subscription (hooking a handler twice makes it run
// twice per event), every Unhook removes one when there is one, UnhookAll
// removes all of this receiver's on a source. Per (source, event interface)
// the receiver advises one adapter sink on the first subscription and
// unadvises it with the last. A subscription removed before an event is
// raised, even one already queued or one later in the same raise, does not
// get it. Handlers run on the thread that raises the event, in hook order;
// the receiver itself is used from that one thread.
//
// The adapter of an event interface comes from one macro, written beside
// the interface, listing its methods and their parameter types in order:
//
//   COM_EVENT_ADAPTER(IZophLoginEvents, (OnSuccess, (IDispatch*)), (OnFail, (LONG, LONG)))
//
// Event methods return HRESULT. A handler may return HRESULT or nothing; an
// exception from a handler stops at the adapter, which answers E_FAIL to the
// source: nothing is thrown back into the module that raises.
#pragma once

#include "com/object.h"

#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace com {

namespace detail {

class Subscription {
public:
    virtual ~Subscription() = default;
    virtual bool Same(const Subscription& other) const = 0;

    bool active = true;
};

template <typename Events, typename... Args>
class EventSubscription : public Subscription {
public:
    using Event = HRESULT (Events::*)(Args...);

    explicit EventSubscription(Event e) noexcept : event(e) {}
    virtual HRESULT Call(Args... args) = 0;

    const Event event;
};

template <typename Events, typename Obj, typename Handler, typename... Args>
class HandlerSubscription final : public EventSubscription<Events, Args...> {
public:
    HandlerSubscription(typename EventSubscription<Events, Args...>::Event e, Obj* receiver, Handler handler) noexcept
        : EventSubscription<Events, Args...>(e), m_receiver(receiver), m_handler(handler)
    {
    }

    HRESULT Call(Args... args) override
    {
        using Result = std::invoke_result_t<Handler, Obj*, Args...>;
        if constexpr (std::is_same_v<Result, HRESULT>) {
            return std::invoke(m_handler, m_receiver, args...);
        } else {
            std::invoke(m_handler, m_receiver, args...);
            return S_OK;
        }
    }
    bool Same(const Subscription& other) const override
    {
        const auto* that = dynamic_cast<const HandlerSubscription*>(&other);
        return that != nullptr && that->event == this->event && that->m_receiver == m_receiver &&
               that->m_handler == m_handler;
    }

private:
    Obj* m_receiver;
    Handler m_handler;
};

// The subscriptions of one adapter sink, in hook order.
class EventAdapterCore {
public:
    void Add(std::shared_ptr<Subscription> subscription) { m_subscriptions.push_back(std::move(subscription)); }

    // Removes the first live subscription that is the same as `like`.
    bool RemoveOne(const Subscription& like)
    {
        for (auto it = m_subscriptions.begin(); it != m_subscriptions.end(); ++it) {
            if ((*it)->Same(like)) {
                (*it)->active = false;
                m_subscriptions.erase(it);
                return true;
            }
        }
        return false;
    }
    size_t Count() const noexcept { return m_subscriptions.size(); }
    void RemoveAll() noexcept
    {
        for (const auto& subscription : m_subscriptions)
            subscription->active = false;
        m_subscriptions.clear();
    }

protected:
    ~EventAdapterCore() = default;

    template <typename Events, typename... Args>
    HRESULT CallHandlers(HRESULT (Events::*event)(Args...), Args... args) noexcept
    {
        using Typed = EventSubscription<Events, Args...>;
        std::vector<std::shared_ptr<Subscription>> handlers;
        try {
            for (const auto& subscription : m_subscriptions) {
                const auto* typed = dynamic_cast<const Typed*>(subscription.get());
                if (typed != nullptr && typed->event == event)
                    handlers.push_back(subscription);
            }
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        HRESULT result = S_OK;
        for (const auto& subscription : handlers) {
            if (!subscription->active)
                continue;  // removed by a handler that ran before it
            try {
                const HRESULT hr = static_cast<Typed*>(subscription.get())->Call(args...);
                if (FAILED(hr))
                    result = hr;
            } catch (...) {
                result = E_FAIL;
            }
        }
        return result;
    }

private:
    std::vector<std::shared_ptr<Subscription>> m_subscriptions;
};

}  // namespace detail

// The base of the adapters that COM_EVENT_ADAPTER writes: a sink for
// `Events` that passes each event to the subscribed handlers.
template <typename Events>
class EventAdapter : public Object<Events>, public detail::EventAdapterCore {
protected:
    template <typename... Args>
    HRESULT Raise(HRESULT (Events::*event)(Args...), std::type_identity_t<Args>... args) noexcept
    {
        // A handler may drop the last other reference (unhook, or destroy
        // the receiver); the adapter lives until the raise is over.
        this->AddRef();
        const HRESULT hr = this->template CallHandlers<Events, Args...>(event, args...);
        this->Release();
        return hr;
    }
};

namespace detail {
template <typename Events>
using AdapterFor = std::remove_pointer_t<decltype(ComEventAdapterOf(InterfaceTag<Events>{}))>;
}

class EventReceiver {
public:
    EventReceiver(const EventReceiver&) = delete;
    EventReceiver& operator=(const EventReceiver&) = delete;

    // Adds one subscription of receiver->handler to `event` of `source`.
    template <typename Events, typename... Args, typename Obj, typename Handler>
        requires std::is_member_function_pointer_v<Handler> && std::is_invocable_v<Handler, Obj*, Args...>
    HRESULT Hook(IUnknown* source, HRESULT (Events::*event)(Args...), Obj* receiver, Handler handler)
    {
        if (source == nullptr || receiver == nullptr)
            return E_POINTER;
        if (event == nullptr || handler == nullptr)
            return E_INVALIDARG;
        std::shared_ptr<detail::Subscription> subscription;
        try {
            subscription =
                std::make_shared<detail::HandlerSubscription<Events, Obj, Handler, Args...>>(event, receiver, handler);
            m_connections.reserve(m_connections.size() + 1);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        IUnknown* identity = nullptr;
        HRESULT hr = source->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        if (FAILED(hr))
            return hr;
        if (Connection* connection = Find(identity, __uuidof(Events))) {
            identity->Release();
            try {
                connection->core->Add(std::move(subscription));
            } catch (...) {
                return E_OUTOFMEMORY;
            }
            return S_OK;
        }
        auto* adapter = new (std::nothrow) detail::AdapterFor<Events>;
        if (adapter == nullptr) {
            identity->Release();
            return E_OUTOFMEMORY;
        }
        Events* sink = adapter;
        sink->AddRef();
        Connection connection{identity, __uuidof(Events), nullptr, 0, sink, adapter};
        try {
            adapter->Add(std::move(subscription));
            hr = Connect(source, connection);
        } catch (...) {
            hr = E_OUTOFMEMORY;
        }
        if (FAILED(hr)) {
            adapter->RemoveAll();
            sink->Release();
            identity->Release();
            return hr;
        }
        m_connections.push_back(connection);  // room reserved above
        return S_OK;
    }

    // Removes one such subscription; S_FALSE when there is none.
    template <typename Events, typename... Args, typename Obj, typename Handler>
        requires std::is_member_function_pointer_v<Handler> && std::is_invocable_v<Handler, Obj*, Args...>
    HRESULT Unhook(IUnknown* source, HRESULT (Events::*event)(Args...), Obj* receiver, Handler handler)
    {
        if (source == nullptr)
            return E_POINTER;
        IUnknown* identity = nullptr;
        const HRESULT hr = source->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        if (FAILED(hr))
            return hr;
        Connection* connection = Find(identity, __uuidof(Events));
        identity->Release();
        const detail::HandlerSubscription<Events, Obj, Handler, Args...> probe(event, receiver, handler);
        if (connection == nullptr || !connection->core->RemoveOne(probe))
            return S_FALSE;
        if (connection->core->Count() == 0) {
            const Connection last = *connection;
            m_connections.erase(m_connections.begin() + (connection - m_connections.data()));
            Disconnect(last);
        }
        return S_OK;
    }

    // Removes every subscription of this receiver on `source`; S_FALSE when
    // there was none.
    HRESULT UnhookAll(IUnknown* source)
    {
        if (source == nullptr)
            return E_POINTER;
        IUnknown* identity = nullptr;
        const HRESULT hr = source->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        if (FAILED(hr))
            return hr;
        std::vector<Connection> removed;
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if (it->identity == identity) {
                removed.push_back(*it);
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
        identity->Release();
        for (const Connection& connection : removed)
            Disconnect(connection);
        return removed.empty() ? S_FALSE : S_OK;
    }

protected:
    EventReceiver() = default;
    ~EventReceiver()
    {
        std::vector<Connection> all;
        all.swap(m_connections);
        for (const Connection& connection : all)
            Disconnect(connection);
    }

private:
    struct Connection {
        IUnknown* identity;  // the source's IUnknown, AddRef'd
        IID iid;
        IConnectionPoint* point;  // AddRef'd
        DWORD cookie;
        IUnknown* sink;  // the adapter, AddRef'd
        detail::EventAdapterCore* core;  // the same adapter
    };

    Connection* Find(IUnknown* identity, REFIID iid) noexcept
    {
        for (Connection& connection : m_connections) {
            if (connection.identity == identity && connection.iid == iid)
                return &connection;
        }
        return nullptr;
    }

    static HRESULT Connect(IUnknown* source, Connection& connection)
    {
        IConnectionPointContainer* container = nullptr;
        HRESULT hr =
            source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
        if (FAILED(hr))
            return hr;
        hr = container->FindConnectionPoint(connection.iid, &connection.point);
        container->Release();
        if (FAILED(hr))
            return hr;
        hr = connection.point->Advise(connection.sink, &connection.cookie);
        if (FAILED(hr)) {
            connection.point->Release();
            connection.point = nullptr;
        }
        return hr;
    }

    // The connection is already out of the list, so that whatever runs
    // during the Unadvise sees this receiver consistent.
    static void Disconnect(const Connection& connection) noexcept
    {
        connection.core->RemoveAll();
        connection.point->Unadvise(connection.cookie);
        connection.point->Release();
        connection.sink->Release();
        connection.identity->Release();
    }

    std::vector<Connection> m_connections;
};

}  // namespace com

// Preprocessor helpers of COM_EVENT_ADAPTER: parameter lists of up to ten
// types, and a loop over up to 256 methods.
#define COM_PP_CAT(a, b) COM_PP_CAT_I(a, b)
#define COM_PP_CAT_I(a, b) a##b
#define COM_PP_STRIP(...) __VA_ARGS__
#define COM_PP_COUNT(...) COM_PP_COUNT_I(__VA_OPT__(__VA_ARGS__, ) 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define COM_PP_COUNT_I(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, N, ...) N

#define COM_PP_PARAMS(...) COM_PP_CAT(COM_PP_PARAMS_, COM_PP_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define COM_PP_PARAMS_0()
#define COM_PP_PARAMS_1(t1) t1 a1
#define COM_PP_PARAMS_2(t1, t2) t1 a1, t2 a2
#define COM_PP_PARAMS_3(t1, t2, t3) t1 a1, t2 a2, t3 a3
#define COM_PP_PARAMS_4(t1, t2, t3, t4) t1 a1, t2 a2, t3 a3, t4 a4
#define COM_PP_PARAMS_5(t1, t2, t3, t4, t5) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5
#define COM_PP_PARAMS_6(t1, t2, t3, t4, t5, t6) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6
#define COM_PP_PARAMS_7(t1, t2, t3, t4, t5, t6, t7) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7
#define COM_PP_PARAMS_8(t1, t2, t3, t4, t5, t6, t7, t8) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8
#define COM_PP_PARAMS_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9
#define COM_PP_PARAMS_10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10

#define COM_PP_ARGS(...) COM_PP_CAT(COM_PP_ARGS_, COM_PP_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define COM_PP_ARGS_0()
#define COM_PP_ARGS_1(t1) , a1
#define COM_PP_ARGS_2(t1, t2) , a1, a2
#define COM_PP_ARGS_3(t1, t2, t3) , a1, a2, a3
#define COM_PP_ARGS_4(t1, t2, t3, t4) , a1, a2, a3, a4
#define COM_PP_ARGS_5(t1, t2, t3, t4, t5) , a1, a2, a3, a4, a5
#define COM_PP_ARGS_6(t1, t2, t3, t4, t5, t6) , a1, a2, a3, a4, a5, a6
#define COM_PP_ARGS_7(t1, t2, t3, t4, t5, t6, t7) , a1, a2, a3, a4, a5, a6, a7
#define COM_PP_ARGS_8(t1, t2, t3, t4, t5, t6, t7, t8) , a1, a2, a3, a4, a5, a6, a7, a8
#define COM_PP_ARGS_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) , a1, a2, a3, a4, a5, a6, a7, a8, a9
#define COM_PP_ARGS_10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) , a1, a2, a3, a4, a5, a6, a7, a8, a9, a10

#define COM_PP_PARENS ()
#define COM_PP_EXPAND(...) COM_PP_EXPAND3(COM_PP_EXPAND3(COM_PP_EXPAND3(COM_PP_EXPAND3(__VA_ARGS__))))
#define COM_PP_EXPAND3(...) COM_PP_EXPAND2(COM_PP_EXPAND2(COM_PP_EXPAND2(COM_PP_EXPAND2(__VA_ARGS__))))
#define COM_PP_EXPAND2(...) COM_PP_EXPAND1(COM_PP_EXPAND1(COM_PP_EXPAND1(COM_PP_EXPAND1(__VA_ARGS__))))
#define COM_PP_EXPAND1(...) __VA_ARGS__
#define COM_PP_FOR_EACH(macro, context, ...) \
    __VA_OPT__(COM_PP_EXPAND(COM_PP_FOR_EACH_I(macro, context, __VA_ARGS__)))
#define COM_PP_FOR_EACH_I(macro, context, first, ...) \
    macro(context, first) __VA_OPT__(COM_PP_FOR_EACH_AGAIN COM_PP_PARENS(macro, context, __VA_ARGS__))
#define COM_PP_FOR_EACH_AGAIN() COM_PP_FOR_EACH_I

#define COM_EVENT_ADAPTER_METHOD(Events, entry) COM_EVENT_ADAPTER_METHOD_I(Events, COM_PP_STRIP entry)
#define COM_EVENT_ADAPTER_METHOD_I(...) COM_EVENT_ADAPTER_METHOD_II(__VA_ARGS__)
#define COM_EVENT_ADAPTER_METHOD_II(Events, name, params)           \
    HRESULT name(COM_PP_PARAMS params) override                      \
    {                                                                \
        return this->Raise(&Events::name COM_PP_ARGS params);        \
    }

// Declares Events##Adapter, the sink the receiver advises for Events, in
// the current namespace (that of the interface).
#define COM_EVENT_ADAPTER(Events, ...)                                                     \
    class Events##Adapter final : public ::com::EventAdapter<Events> {                   \
    public:                                                                                \
        COM_PP_FOR_EACH(COM_EVENT_ADAPTER_METHOD, Events, __VA_ARGS__)                   \
    };                                                                                     \
    Events##Adapter* ComEventAdapterOf(::com::InterfaceTag<Events>)
