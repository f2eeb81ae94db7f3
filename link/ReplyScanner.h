// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// Reads the controller's answer to one command out of the characters as they arrive, so
// that nothing else on the line is taken for it.
// - A read is answered by a frame: STX, the data characters, ETX and the two-character
//   checksum of data and ETX. Characters before the STX belong to no reply and are
//   skipped; an STX inside the frame starts it again.
// - A write or force is answered by one ACK or NAK; any other character before it is line
//   noise and skipped.
class ReplyScanner {
public:
    enum class State {
        Incomplete, // no complete reply yet
        Complete,   // reply() holds it
        Corrupt,    // a frame came whose checksum or length is wrong
    };

    // The answer to a read of dataChars / 2 bytes.
    static ReplyScanner dataFrame(std::size_t dataChars);
    // The answer to a write or a force.
    static ReplyScanner acknowledgement();

    // Takes the characters that arrived next. Returns the state after them: once Complete or
    // Corrupt it stays so, and later characters are ignored.
    State feed(const std::string& chars);
    State state() const { return m_state; }
    // The complete reply: the frame from STX through its checksum, or the ACK or NAK.
    // The empty text before that.
    const std::string& reply() const { return m_reply; }

private:
    enum class Part { BeforeStx, Data, Checksum };
    explicit ReplyScanner(std::size_t dataChars)
        : m_dataChars(dataChars) {}
    void take(char c);
    void takeFrameCharacter(char c);

    std::size_t m_dataChars; // 0: an acknowledgement
    State m_state = State::Incomplete;
    Part m_part = Part::BeforeStx;
    std::string m_data;
    std::size_t m_dataSeen = 0; // may run past m_dataChars; only those are kept
    std::string m_checksum;
    std::string m_reply;
};
