// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace simulator {

// What the virtual controller can do wrong with a request, set through
// VirtualController::injectFault. ENQ is never affected.
enum class Fault {
    None,
    Silence,       // the request is not heard: nothing is carried out, nothing answered
    Nak,           // the request is refused with NAK and not carried out
    LowercaseData, // a read answers its data in lowercase hex (a byte with no digit A-F
                   // reads as it is)
    NonHexData,    // a read answers characters that are no hex digits
    Split,         // the answer comes in three pieces with pauses between them
    Trailing,      // the answer is followed by line noise (CR, LF and letters)
    Noise,         // line noise comes before the answer
    BadChecksum,   // a read answers other data under the checksum of the true data
    Stream,        // the request is not carried out; hex digits stream at line pace for
                   // longer than the client's read budget, never closing a frame
    Slow,          // the answer comes 1 s late, well inside the client's read budget
    Late,          // the answer comes after the client's read budget (3.5 s)
    Pause,         // the answer stops after its first half, and the rest comes after the
                   // client's read budget (3.5 s later)
    HangUp,        // the line drops as the request arrives: nothing carried out, the pty is
                   // closed and a new one takes its place (and its link, if it has one)
};

inline constexpr Fault kAllFaults[] = {
    Fault::Silence,  Fault::Nak,   Fault::LowercaseData, Fault::NonHexData, Fault::Split,
    Fault::Trailing, Fault::Noise, Fault::BadChecksum,   Fault::Stream,     Fault::Slow,
    Fault::Late,     Fault::Pause, Fault::HangUp};

std::string_view faultName(Fault fault);
std::optional<Fault> faultFromName(std::string_view name);

} // namespace simulator
