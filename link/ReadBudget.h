// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// The reads an exchange may spend gathering its reply. The counter starts one above the
// payload length and the exchange has timed out once it reaches 3000, so a payload of L
// characters gets 2999 - L reads: 2991 for a byte read, 2989 for a write, 2993 for a force.
class ReadBudget {
public:
    explicit ReadBudget(std::size_t payloadLength);

    // Counts `reads` more reads. Returns false once the budget is spent, even when the
    // reply became complete on those very reads.
    bool spend(int reads);
    // Reads left before the budget is spent.
    int remaining() const { return kLimit - m_counter; }

    static constexpr int kLimit = 3000;

private:
    int m_counter;
};
