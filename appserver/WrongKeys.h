#pragma once
// The addresses that sent wrong installation keys lately, and how long the
// answer to their next wrong key waits: 100 ms after the first, doubling
// with each further one up to a limit; an address is forgiven a minute
// after its last wrong key. IPv6 addresses count by their /64 network, which
// one machine may fill with addresses of its own.
//
// Every call costs the same however many addresses are known: the addresses
// are kept in the order of their last wrong key, so those forgiven are
// taken from the front as they expire, and past kMaxAddresses the one
// forgiven soonest goes first. Thread-safe, under a lock of its own.

#include <QHostAddress>

#include <array>
#include <chrono>
#include <list>
#include <mutex>
#include <unordered_map>

namespace vitaro::appserver {

class WrongKeys {
public:
    using Clock = std::chrono::steady_clock;
    // An address as the table keys it: 16 bytes, IPv4 as ::ffff:a.b.c.d,
    // IPv6 with its last 64 bits cleared.
    using Key = std::array<quint8, 16>;

    static constexpr std::chrono::seconds kForgiveAfter{60};
    static constexpr size_t kMaxAddresses = 100000;

    explicit WrongKeys(int maxDelayMs) : m_maxDelayMs(maxDelayMs) {}

    static Key keyOf(const QHostAddress& address);

    // Counts a wrong key from the address at `now`; the milliseconds its
    // answer waits.
    int delayFor(const Key& from, Clock::time_point now = Clock::now());
    size_t size() const;

private:
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept;
    };
    struct Entry {
        Key key;
        int count = 0;
        Clock::time_point last;
    };
    void forget(Clock::time_point now);  // under m_mutex

    const int m_maxDelayMs;
    mutable std::mutex m_mutex;
    std::list<Entry> m_order;  // by last wrong key, the oldest first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_byKey;
};

}  // namespace vitaro::appserver
