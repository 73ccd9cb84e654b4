#pragma once

#include <cstring>
#include <functional>
#include <type_traits>

/** Hands values read from the parameter state to the engine so that, once the changes have
    settled, the engine holds what the parameters hold, whichever threads made the changes and
    in whatever order their calls ran.

    A read followed by a store is not one step: another thread can read a newer value and store
    it in between, and the older value is then the last one stored (a band edge moved by host
    automation while the user drags the other edge; a state restore while a parameter is
    automated). So every store is followed by another read, and the value is stored again until
    two reads agree. The parameter values and the engine's fields are sequentially consistent
    atomics, so the read after the last store of all sees every parameter write made before
    that store; a write made after it comes with its own listener call, which reads and stores
    after it.

    Lock-free and allocation-free, on any thread: it repeats only while another thread keeps
    writing the same values. Values are compared bit for bit, so a NaN ends the loop too.
*/
class SettlingStore
{
public:
    template <typename Read, typename Store>
    void operator() (Read&& read, Store&& store) const
    {
        auto value = read();

        for (;;)
        {
            if (betweenReadAndStore)
                betweenReadAndStore();

            store (value);
            const auto again = read();

            if (sameBits (again, value))
                return;

            value = again;
        }
    }

    /** For tests only: called between each read and the store that follows it, on the thread
        doing them, so that a test can widen the window in which another thread overtakes.
        Set it before any thread changes a parameter, and leave it while they run. */
    std::function<void()> betweenReadAndStore;

private:
    template <typename Value>
    static bool sameBits (const Value& a, const Value& b) noexcept
    {
        static_assert (std::is_trivially_copyable_v<Value>);
        return std::memcmp (&a, &b, sizeof (Value)) == 0;
    }
};
