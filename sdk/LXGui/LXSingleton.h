#pragma once

// One process-wide object of T, made on first use. T must be default
// constructible by LXSingleton (make it a friend when its constructor is private).
// Types whose single instance must be shared across libraries declare an
// exported specialisation of Instance() next to T (see LXMessageNotify).
template <typename T>
class LXSingleton
{
public:
    static T& Instance()
    {
        static T instance;
        return instance;
    }

    LXSingleton() = delete;
};
