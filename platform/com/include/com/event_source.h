// The source side of events: one connection point per event interface, and
// the container that finds them. An object raises an event with
//
//   Fire(&IZophLoginEvents::OnFail, status, error);
//
// which calls every advised sink in advise order, over a copy of the list,
// so that a handler may unadvise (itself or another sink) while it runs: a
// sink unadvised before its turn is skipped.
#pragma once

#include "com/object.h"

#include <mutex>
#include <tuple>
#include <type_traits>
#include <vector>

namespace com {

// Keeps the advised sinks of one event interface and calls them when an event is fired, while the
// container below owns one such point per interface and routes lookups and Fire calls to it. A
// client finds a point through FindConnectionPoint, passes its sink to Advise and later hands the
// returned cookie to Unadvise. One mutex guards the sink list, the cookie counter and the back
// pointer, and it is not held while handlers run. Points are reference counted and can outlive the
// container, which detaches itself before letting them go.
template <typename Events>
class EventSource final : public Object<IConnectionPoint> {
public:
    using EventInterface = Events;

    explicit EventSource(IConnectionPointContainer* container) noexcept : m_container(container) {}

    // The container is going away; the point answers for itself only.
    void DetachContainer() noexcept
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_container = nullptr;
    }

    HRESULT GetConnectionInterface(IID* pIID) override
    {
        if (pIID == nullptr)
            return E_POINTER;
        *pIID = __uuidof(Events);
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override
    {
        if (ppCPC == nullptr)
            return E_POINTER;
        // Held through the AddRef, so DetachContainer cannot clear the pointer between the test
        // and its use.
        std::lock_guard<std::mutex> lock(m_lock);
        *ppCPC = m_container;
        if (m_container == nullptr)
            return E_UNEXPECTED;
        m_container->AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
    {
        if (pdwCookie == nullptr)
            return E_POINTER;
        *pdwCookie = 0;
        if (pUnkSink == nullptr)
            return E_POINTER;
        Events* sink = nullptr;
        // The reference QueryInterface adds becomes the connection's own, given back by Unadvise
        // or the destructor.
        if (FAILED(pUnkSink->QueryInterface(__uuidof(Events), reinterpret_cast<void**>(&sink))) || sink == nullptr)
            return CONNECT_E_CANNOTCONNECT;
        std::lock_guard<std::mutex> lock(m_lock);
        try {
            // Cookies count up from 1 and are not reused after Unadvise: with 1 and 2 handed out
            // and 1 unadvised, the next sink gets 3. A failed push_back merely skips a number.
            m_sinks.push_back(Connection{++m_lastCookie, sink});
        } catch (...) {
            sink->Release();
            return E_OUTOFMEMORY;
        }
        *pdwCookie = m_lastCookie;
        return S_OK;
    }
    HRESULT Unadvise(DWORD dwCookie) override
    {
        Events* sink = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
                if (it->cookie == dwCookie) {
                    sink = it->sink;
                    m_sinks.erase(it);
                    break;
                }
            }
        }
        if (sink == nullptr)
            return CONNECT_E_NOCONNECTION;
        // Released after the lock is dropped, because this may destroy the sink, and its
        // destructor could call back into this point; the mutex is not recursive.
        sink->Release();
        return S_OK;
    }
    HRESULT EnumConnections(IEnumConnections** ppEnum) override
    {
        if (ppEnum != nullptr)
            *ppEnum = nullptr;
        return E_NOTIMPL;
    }

    // Args is deduced from the method pointer alone; type_identity_t lets the values convert to
    // the handler's parameter types. Handler results are ignored.
    template <typename... Args>
    void Fire(HRESULT (Events::*event)(Args...), std::type_identity_t<Args>... args)
    {
        std::vector<Connection> sinks;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            try {
                sinks = m_sinks;
            } catch (...) {
                // Without memory for the copy the event is dropped and no sink hears of it.
                return;
            }
            // References are taken under the same lock as the copy, so a concurrent Unadvise
            // cannot free a sink that is about to be called.
            for (const Connection& connection : sinks)
                connection.sink->AddRef();
        }
        for (const Connection& connection : sinks) {
            // With sinks 1, 2 and 3, if handler 1 unadvises 2, the copy still lists 2 but this
            // test skips it and 3 is called next. A sink advised meanwhile waits for the next
            // Fire.
            if (IsAdvised(connection.cookie))
                (connection.sink->*event)(args...);
        }
        for (const Connection& connection : sinks)
            connection.sink->Release();
    }

    size_t SinkCount() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sinks.size();
    }

private:
    struct Connection {
        DWORD cookie;
        Events* sink;  // AddRef'd
    };

    // Reached through the last Release; gives back the references of sinks that were never
    // unadvised.
    ~EventSource() override
    {
        for (const Connection& connection : m_sinks)
            connection.sink->Release();
    }

    bool IsAdvised(DWORD cookie) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const Connection& connection : m_sinks) {
            if (connection.cookie == cookie)
                return true;
        }
        return false;
    }

    mutable std::mutex m_lock;
    IConnectionPointContainer* m_container;  // not counted: it owns this point
    std::vector<Connection> m_sinks;
    DWORD m_lastCookie = 0;
};

// IConnectionPointContainer with one EventSource per event interface.
template <typename... Events>
class ConnectionPoints : public IConnectionPointContainer {
public:
    using ImplementedInterface = IConnectionPointContainer;

    ConnectionPoints() : m_points(MakePoint<Events>()...) {}
    ConnectionPoints(const ConnectionPoints&) = delete;
    ConnectionPoints& operator=(const ConnectionPoints&) = delete;
    ~ConnectionPoints()
    {
        // All points are detached before any is released, since a client may still hold one and
        // would otherwise keep a dangling container pointer.
        std::apply(
            [](auto*... point) {
                (point->DetachContainer(), ...);
                (point->Release(), ...);
            },
            m_points);
    }

    // Lookup is by type, so an interface missing from Events, or listed twice, fails to compile.
    template <typename E>
    EventSource<E>& Source() noexcept
    {
        return *std::get<EventSource<E>*>(m_points);
    }

    template <typename E, typename... Args>
    void Fire(HRESULT (E::*event)(Args...), std::type_identity_t<Args>... args)
    {
        Source<E>().Fire(event, args...);
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override
    {
        if (ppEnum != nullptr)
            *ppEnum = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
    {
        if (ppCP == nullptr)
            return E_POINTER;
        *ppCP = nullptr;
        // The fold stops at the first point whose interface id matches; with no match *ppCP stays
        // NULL.
        std::apply(
            [&](auto*... point) {
                (void)((riid == __uuidof(typename std::remove_pointer_t<decltype(point)>::EventInterface)
                            ? (*ppCP = point, true)
                            : false) ||
                       ...);
            },
            m_points);
        if (*ppCP == nullptr)
            return CONNECT_E_NOCONNECTION;
        (*ppCP)->AddRef();
        return S_OK;
    }

private:
    template <typename E>
    EventSource<E>* MakePoint()
    {
        auto* point = new EventSource<E>(this);
        // New objects start with a count of 0; this is the container's own reference, released in
        // its destructor.
        point->AddRef();
        return point;
    }

    std::tuple<EventSource<Events>*...> m_points;
};

}  // namespace com
