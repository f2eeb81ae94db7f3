// SPDX-License-Identifier: MIT
#include "link/ReplyScanner.h"

#include "link/Frame.h"

ReplyScanner ReplyScanner::dataFrame(std::size_t dataChars, bool nakRefuses) {
    return ReplyScanner(dataChars, nakRefuses);
}

ReplyScanner ReplyScanner::acknowledgement() {
    return ReplyScanner(0, true);
}

ReplyScanner::State ReplyScanner::feed(const std::string& chars) {
    std::size_t taken = 0;
    while (taken < chars.size() && m_state == State::Incomplete) {
        take(chars[taken++]);
    }
    // Noise after an answer is no answer; an STX, ACK or NAK may be one.
    if (chars.find_first_of(kAnswerStarts, taken) != std::string::npos) {
        m_anotherBegan = true;
    }
    return m_state;
}

std::size_t ReplyScanner::charactersAwaited() const {
    if (m_state != State::Incomplete || m_dataChars == 0) {
        return 1;
    }
    switch (m_part) {
    case Part::BeforeStx:
        return 1 + m_dataChars + 1 + 2; // STX, the data, ETX, the checksum
    case Part::Data:
        return (m_dataSeen < m_dataChars ? m_dataChars - m_dataSeen : 0) + 1 + 2;
    case Part::Checksum:
        return 2 - m_checksum.size();
    }
    return 1;
}

void ReplyScanner::take(char c) {
    if (m_dataChars == 0) {
        // The controller answers a write or force with one character: noise in its place is
        // no acknowledgement, or a device that only babbles would seem to obey.
        m_reply.assign(1, c);
        m_state = c == kAck ? State::Complete : c == kNak ? State::Refused : State::BadAnswer;
        return;
    }
    if (c == kNak && m_part == Part::BeforeStx && m_nakRefuses) {
        m_reply.assign(1, c);
        m_state = State::Refused;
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
        if (m_checksum.size() == 2) {
            endFrame();
        }
        return;
    }
}

void ReplyScanner::endFrame() {
    const std::string payload = m_data + kEtx;
    if (m_dataSeen != m_dataChars || Calc_Sum(payload) != m_checksum) {
        m_state = State::Corrupt;
        return;
    }
    m_reply = kStx + payload + m_checksum;
    const bool hex = m_data.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    m_state = hex ? State::Complete : State::InvalidData;
}
