/*
 * Keeps one entry per key in a list ordered by last wrong key, with a hash map to each list node,
 * so a lookup, a move to the back and an expiry from the front each touch only the entries
 * concerned.
 */
#include "appserver/WrongKeys.h"

#include <algorithm>
#include <cstring>

namespace vitaro::appserver {

WrongKeys::Key WrongKeys::keyOf(const QHostAddress& address)
{
    Key k{};
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    if (v4) {
        k[10] = k[11] = 0xFF;
        k[12] = quint8(ip4 >> 24);
        k[13] = quint8(ip4 >> 16);
        k[14] = quint8(ip4 >> 8);
        k[15] = quint8(ip4);
        return k;
    }
    const Q_IPV6ADDR ip6 = address.toIPv6Address();
    // Only the first 8 bytes are copied; the other 8 stay zero from k{}.
    std::memcpy(k.data(), ip6.c, 8);  // the /64 network
    return k;
}

size_t WrongKeys::KeyHash::operator()(const Key& k) const noexcept
{
    // FNV-1a over the 16 bytes.
    quint64 h = 14695981039346656037ULL;
    for (quint8 b : k) {
        h ^= b;
        h *= 1099511628211ULL;
    }
    return size_t(h);
}

void WrongKeys::forget(Clock::time_point now)
{
    while (!m_order.empty() && (now - m_order.front().last > kForgiveAfter || m_order.size() > kMaxAddresses)) {
        m_byKey.erase(m_order.front().key);
        m_order.pop_front();
    }
}

int WrongKeys::delayFor(const Key& from, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    forget(now);
    int count = 1;
    if (auto it = m_byKey.find(from); it != m_byKey.end()) {
        // Moved to the back: its wrong key is the latest.
        m_order.splice(m_order.end(), m_order, it->second);
        Entry& e = *it->second;
        e.count = std::min(e.count + 1, 64);
        e.last = now;
        count = e.count;
    } else {
        m_order.push_back(Entry{from, 1, now});
        m_byKey.emplace(from, std::prev(m_order.end()));
        forget(now);
    }
    // The delay is 100 ms shifted by count-1, the shift capped at 10, then capped by the maximum:
    // with 5000 ms, the third wrong key waits 400 ms and the seventh on wait 5000 (6400 capped).
    return int(std::min<qint64>(std::max(0, m_maxDelayMs), qint64(100) << std::min(count - 1, 10)));
}

size_t WrongKeys::size() const
{
    std::lock_guard lock(m_mutex);
    return m_order.size();
}

}  // namespace vitaro::appserver
