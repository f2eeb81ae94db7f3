// SPDX-License-Identifier: MIT
#include "simulator/RequestParser.h"

#include "simulator/Codes.h"

namespace simulator {

std::optional<Request> RequestParser::feed(char c) {
    switch (m_state) {
    case State::Idle:
        if (c == kEnq) {
            return Request{Request::Kind::Enquiry, {}, {}};
        }
        if (c == kStx) {
            m_body.clear();
            m_state = State::Body;
        }
        return std::nullopt;
    case State::Body:
        if (c == kStx) {
            m_body.clear();
        } else if (c == kEtx) {
            m_checksum.clear();
            m_state = State::Checksum;
        } else if (m_body.size() == kMaxBody) {
            m_state = State::Idle;
            return Request{Request::Kind::Malformed, {}, {}};
        } else {
            m_body += c;
        }
        return std::nullopt;
    case State::Checksum:
        m_checksum += c;
        if (m_checksum.size() < 2) {
            return std::nullopt;
        }
        m_state = State::Idle;
        return Request{Request::Kind::Frame, m_body, m_checksum};
    }
    return std::nullopt;
}

} // namespace simulator
