// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// Reads the controller's answer to one command out of the characters as they arrive, so
// that nothing else on the line is taken for it.
// - A read is answered by a frame: STX, the data characters, ETX and the two-character
//   checksum of data and ETX. Characters before the STX belong to no reply and are
//   skipped; an STX inside the frame starts it again.
// - A write or force is answered by one ACK or NAK, the first character that comes.
class ReplyScanner {
public:
    enum class State {
        Incomplete,  // no complete reply yet
        Complete,    // reply() holds it
        Refused,     // a NAK came; reply() holds it
        Corrupt,     // a frame came whose checksum or length is wrong
        InvalidData, // a frame came whose data characters are not all uppercase hex digits
        BadAnswer,   // a write or force was answered by something else than ACK or NAK
    };

    // The answer to a read of dataChars / 2 bytes. With `nakRefuses`, a NAK before the frame
    // is the controller's refusal; without, it is skipped like noise and the read runs into
    // its budget, as the panel's one-byte read always has.
    static ReplyScanner dataFrame(std::size_t dataChars, bool nakRefuses = true);
    // The answer to a write or a force.
    static ReplyScanner acknowledgement();

    // Takes the characters that arrived next. Returns the state after them: once it is not
    // Incomplete it stays so, and later characters are ignored.
    State feed(const std::string& chars);
    State state() const { return m_state; }
    // Whether a character that may begin another answer (STX, ACK or NAK) came after the
    // state was settled.
    bool anotherAnswerBegan() const { return m_anotherBegan; }
    // The characters that begin an answer.
    static constexpr const char* kAnswerStarts = "\x02\x06\x15";
    bool isDataFrame() const { return m_dataChars != 0; }
    // How many characters must still come, at the least, before a whole answer can be
    // there: the rest of the frame, or the one ACK or NAK; 1 once the state is settled.
    std::size_t charactersAwaited() const;
    // The complete reply: the frame from STX through its checksum, or the ACK or NAK.
    // The empty text before that.
    const std::string& reply() const { return m_reply; }

private:
    enum class Part { BeforeStx, Data, Checksum };
    ReplyScanner(std::size_t dataChars, bool nakRefuses)
        : m_dataChars(dataChars)
        , m_nakRefuses(nakRefuses) {}
    void take(char c);
    void takeFrameCharacter(char c);
    void endFrame();

    std::size_t m_dataChars; // 0: an acknowledgement
    bool m_nakRefuses;
    State m_state = State::Incomplete;
    Part m_part = Part::BeforeStx;
    std::string m_data;
    std::size_t m_dataSeen = 0; // may run past m_dataChars; only those are kept
    std::string m_checksum;
    std::string m_reply;
    bool m_anotherBegan = false;
};
