#pragma once
// Memory that the requests (or the answers) an application server handles
// at once may hold together. Each request or answer counts what it holds in
// a MemoryShare of the budget: a body as it arrives, the envelope's elements
// as the parser makes them, an answer as it grows. What does not fit is
// refused for the moment instead of being allocated, so that a handful of
// large or contrived requests cannot take the server's memory.

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <utility>

namespace vitaro::remote {

class MemoryBudget {
public:
    explicit MemoryBudget(qint64 bytes = 0) : m_total(bytes), m_left(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    qint64 total() const { return m_total; }
    // Bytes held now (more than total() when settled answers passed it).
    qint64 inUse() const { return m_total - m_left.load(std::memory_order_relaxed); }

    // All or nothing: false when fewer than `bytes` are left.
    bool take(qint64 bytes)
    {
        qint64 left = m_left.load(std::memory_order_relaxed);
        do {
            if (left < bytes) return false;
        } while (!m_left.compare_exchange_weak(left, left - bytes, std::memory_order_relaxed));
        return true;
    }
    // Takes them whatever is left.
    void force(qint64 bytes) { m_left.fetch_sub(bytes, std::memory_order_relaxed); }
    void give(qint64 bytes) { m_left.fetch_add(bytes, std::memory_order_relaxed); }

private:
    const qint64 m_total;
    std::atomic<qint64> m_left;
};

// What one request or one answer holds of a budget; given back when it is
// released or destroyed. The first kFree bytes are not taken from the
// budget, so that the small requests and answers of workstations never wait
// for the large ones (all of them together are bounded by the connections);
// beyond them the budget is taken in steps of kStep, so that a request
// touches the shared counter a few times, not at every element.
class MemoryShare {
public:
    static constexpr qint64 kFree = 64 * 1024;
    static constexpr qint64 kStep = 256 * 1024;

    enum class Refusal {
        None,
        Busy,      // the budget holds too much of others now: another time it may fit
        TooLarge,  // more than the whole budget: it never fits
    };

    MemoryShare() = default;  // without a budget: counts, never refuses
    explicit MemoryShare(MemoryBudget* budget) : m_budget(budget) {}
    MemoryShare(const MemoryShare&) = delete;
    MemoryShare& operator=(const MemoryShare&) = delete;
    MemoryShare(MemoryShare&& o) noexcept { *this = std::move(o); }
    MemoryShare& operator=(MemoryShare&& o) noexcept
    {
        if (this != &o) {
            release();
            m_budget = o.m_budget;
            m_counted = o.m_counted;
            m_held = o.m_held;
            m_refusal = o.m_refusal;
            o.m_counted = o.m_held = 0;
            o.m_refusal = Refusal::None;
        }
        return *this;
    }
    ~MemoryShare() { release(); }

    // Counts `bytes` more. False, counting nothing, when the budget cannot
    // hold them; refusal() then says whether it ever could.
    bool take(qint64 bytes)
    {
        const qint64 counted = m_counted + bytes;
        const qint64 need = counted - kFree;
        if (m_budget && need > m_held) {
            const qint64 stepped = (need + kStep - 1) / kStep * kStep;
            if (m_budget->take(stepped - m_held)) {
                m_held = stepped;
            } else if (m_budget->take(need - m_held)) {
                m_held = need;
            } else {
                m_refusal = need > m_budget->total() ? Refusal::TooLarge : Refusal::Busy;
                return false;
            }
        }
        m_counted = counted;
        return true;
    }
    // Counts exactly `bytes` from now on, whatever the budget holds: for
    // what is already allocated (an answer ready to be sent).
    void settle(qint64 bytes)
    {
        m_counted = bytes;
        if (!m_budget) return;
        const qint64 need = std::max<qint64>(0, bytes - kFree);
        if (need > m_held) m_budget->force(need - m_held);
        else m_budget->give(m_held - need);
        m_held = need;
    }
    // Counts nothing more and gives back what it held.
    void release()
    {
        if (m_budget && m_held) m_budget->give(m_held);
        m_held = 0;
        m_counted = 0;
    }
    qint64 counted() const { return m_counted; }
    Refusal refusal() const { return m_refusal; }

private:
    MemoryBudget* m_budget = nullptr;
    qint64 m_counted = 0;  // bytes counted
    qint64 m_held = 0;     // of them, taken from the budget
    Refusal m_refusal = Refusal::None;
};

}  // namespace vitaro::remote
