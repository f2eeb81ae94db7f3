// SPDX-License-Identifier: MIT
#include "link/ReplyScanner.h"

#include "link/Frame.h"

ReplyScanner ReplyScanner::dataFrame(std::size_t dataChars) {
    return ReplyScanner(dataChars);
}

ReplyScanner ReplyScanner::acknowledgement() {
    return ReplyScanner(0);
}

ReplyScanner::State ReplyScanner::feed(const std::string& chars) {
    for (const char c : chars) {
        if (m_state != State::Incomplete) {
            break;
        }
        take(c);
    }
    return m_state;
}

void ReplyScanner::take(char c) {
    if (m_dataChars == 0) {
        if (c == kAck || c == kNak) {
            m_reply.assign(1, c);
            m_state = State::Complete;
        }
        return;
    }
    takeFrameCharacter(c);
}

void ReplyScanner::takeFrameCharacter(char c) {
    switch (m_part) {
    case Part::BeforeStx:
        if (c == kStx) {
            m_part = Part::Data;
            m_data.clear();
            m_dataSeen = 0;
        }
        return;
    case Part::Data:
        if (c == kStx) {
            m_data.clear();
            m_dataSeen = 0;
        } else if (c == kEtx) {
            m_part = Part::Checksum;
            m_checksum.clear();
        } else {
            // A stream that never ends its frame is kept to the frame's size: it runs into
            // the read budget like silence.
            if (m_dataSeen++ < m_dataChars) {
                m_data += c;
            }
        }
        return;
    case Part::Checksum:
        m_checksum += c;
        if (m_checksum.size() < 2) {
            return;
        }
        const std::string payload = m_data + kEtx;
        if (m_dataSeen != m_dataChars || Calc_Sum(payload) != m_checksum) {
            m_state = State::Corrupt;
            return;
        }
        m_reply = kStx + payload + m_checksum;
        m_state = State::Complete;
        return;
    }
}
