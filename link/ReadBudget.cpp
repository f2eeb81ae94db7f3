// SPDX-License-Identifier: MIT
#include "link/ReadBudget.h"

ReadBudget::ReadBudget(std::size_t payloadLength)
    : m_counter(static_cast<int>(payloadLength) + 1) {
}

bool ReadBudget::spend(int reads) {
    m_counter += reads;
    return m_counter < kLimit;
}
