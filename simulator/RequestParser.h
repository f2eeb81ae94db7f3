// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace simulator {

// One request as the controller takes it off the line.
struct Request {
    enum class Kind {
        Enquiry,   // ENQ outside a frame
        Frame,     // STX, body, ETX and two checksum characters
        Malformed, // a frame too long to be any command
    };
    Kind kind;
    std::string body;     // command character and fields, without STX and ETX
    std::string checksum; // the two characters after ETX
};

// Splits the characters from the line into requests. Characters outside a frame other than
// ENQ are line noise and ignored; an STX inside a frame starts the frame again.
class RequestParser {
public:
    // Takes one character; returns the request that it completes, if any.
    std::optional<Request> feed(char c);

    // Longest body of any command: an extended write of 64 bytes.
    static constexpr std::size_t kMaxBody = 3 + 4 + 2 + 2 * 64;

private:
    enum class State { Idle, Body, Checksum };
    State m_state = State::Idle;
    std::string m_body;
    std::string m_checksum;
};

} // namespace simulator
