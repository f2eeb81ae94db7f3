// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"
#include "platform/MSComm.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A stretch of the controller's memory: the bytes one device or one frame covers, in the
// space of the base commands (0, 1) or of the extended ones (E00, E10).
struct Span {
    bool extended = false;
    std::uint32_t address = 0;
    int bytes = 1;

    std::uint32_t end() const { return address + static_cast<std::uint32_t>(bytes); }
    bool operator==(const Span&) const = default;
};

// Spans no further apart than this are read in one frame: two bytes more on the line cost
// less than the request and answer of another frame.
inline constexpr int kMergeGapBytes = 6;

// The frames that read all of `spans`, in address order: spans that overlap, touch, or lie
// within kMergeGapBytes of each other share a frame, and no frame reads more than
// kMaxFrameBytes. An empty list for no spans.
std::vector<Span> planReads(std::vector<Span> spans);

// The frames of a read and a write of `span` (1 to kMaxFrameBytes bytes); `hexData` two
// uppercase hex digits a byte.
std::string spanReadFrame(const Span& span);
std::string spanWriteFrame(const Span& span, const std::string& hexData);

// What reads brought back, by address.
class MemoryImage {
public:
    void put(const Span& span, const std::string& hexData);
    // The bytes of `span` as two hex digits each, if every one of them was read.
    std::optional<std::string> bytesOf(const Span& span) const;
    void clear() { m_bytes.clear(); }

private:
    std::map<std::pair<bool, std::uint32_t>, std::string> m_bytes;
};

// Reads the frames of `plan` (from planReads) one after the other into `image`. Returns Ok
// once every frame was read, or the failure of the first that failed (the later ones are not
// sent): Refused, with the extended command, when the controller has no extended commands.
Outcome readPlan(MSComm& port, const std::vector<Span>& plan, MemoryImage& image);

// Writes `hexData` (the span's bytes, low address first) in as many frames as it takes.
// Returns Ok, NotSent for data that does not fit the span, or the first failure.
Outcome writeSpan(MSComm& port, const Span& span, const std::string& hexData);
