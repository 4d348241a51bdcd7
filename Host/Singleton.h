// The one instance behind a class's GetInstance and ReleaseInstance: made
// at the first Get (threads that meet there get the same one) and deleted
// by Release. The class keeps its constructor and destructor private and
// names Singleton<T> a friend.
#pragma once

#include <atomic>
#include <mutex>

template <typename T>
class Singleton {
public:
    static T* Get()
    {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance != nullptr)
            return instance;
        std::lock_guard<std::mutex> lock(s_lock);
        instance = s_instance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            instance = new T();
            s_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    static void Release()
    {
        std::lock_guard<std::mutex> lock(s_lock);
        delete s_instance.exchange(nullptr);
    }

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::mutex s_lock;
};
