// SPDX-License-Identifier: MIT
#include "link/MemorySpans.h"

#include "link/ByteCommands.h"
#include "link/Exchange.h"
#include "link/Frame.h"
#include "link/Hex.h"

#include <algorithm>

std::vector<Span> planReads(std::vector<Span> wanted) {
    // A span longer than a frame goes in pieces.
    std::vector<Span> spans;
    for (const Span& span : wanted) {
        for (int done = 0; done < span.bytes; done += kMaxFrameBytes) {
            spans.push_back({span.extended, span.address + static_cast<std::uint32_t>(done),
                             std::min(kMaxFrameBytes, span.bytes - done)});
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return std::pair(a.extended, a.address) < std::pair(b.extended, b.address);
    });
    std::vector<Span> plan;
    for (const Span& span : spans) {
        if (!plan.empty()) {
            Span& last = plan.back();
            const bool near =
                last.extended == span.extended && span.address <= last.end() + kMergeGapBytes;
            const std::uint32_t end = std::max(last.end(), span.end());
            if (near && end - last.address <= static_cast<std::uint32_t>(kMaxFrameBytes)) {
                last.bytes = static_cast<int>(end - last.address);
                continue;
            }
            if (near && span.address < last.end()) {
                // Overlaps a full frame: the rest goes in the next one.
                plan.push_back(
                    {span.extended, last.end(), static_cast<int>(span.end() - last.end())});
                continue;
            }
        }
        plan.push_back(span);
    }
    return plan;
}

std::string spanReadFrame(const Span& span) {
    const std::string command = span.extended ? std::string("E00") : std::string(1, kCmdRead);
    return Make_Frame(command + hexAddress(span.address) +
                      hexByte(static_cast<std::uint32_t>(span.bytes)) + kEtx);
}

std::string spanWriteFrame(const Span& span, const std::string& hexData) {
    const std::string command = span.extended ? std::string("E10") : std::string(1, kCmdWrite);
    return Make_Frame(command + hexAddress(span.address) +
                      hexByte(static_cast<std::uint32_t>(span.bytes)) + hexData + kEtx);
}

void MemoryImage::put(const Span& span, const std::string& hexData) {
    for (int i = 0; i < span.bytes && 2 * static_cast<std::size_t>(i) + 2 <= hexData.size(); ++i) {
        m_bytes[{span.extended, span.address + static_cast<std::uint32_t>(i)}] =
            hexData.substr(2 * static_cast<std::size_t>(i), 2);
    }
}

std::optional<std::string> MemoryImage::bytesOf(const Span& span) const {
    std::string data;
    for (int i = 0; i < span.bytes; ++i) {
        const auto found =
            m_bytes.find({span.extended, span.address + static_cast<std::uint32_t>(i)});
        if (found == m_bytes.end()) {
            return std::nullopt;
        }
        data += found->second;
    }
    return data;
}

Outcome readPlan(MSComm& port, const std::vector<Span>& plan, MemoryImage& image) {
    Outcome last;
    last.kind = Outcome::Kind::Ok;
    for (const Span& frame : plan) {
        if (frame.bytes < 1 || frame.bytes > kMaxFrameBytes) {
            return notSent();
        }
        last = exchange(port, spanReadFrame(frame),
                        ReplyScanner::dataFrame(2 * static_cast<std::size_t>(frame.bytes)));
        if (!last.ok()) {
            return last;
        }
        image.put(frame, dataOf(last));
    }
    return last;
}

Outcome writeSpan(MSComm& port, const Span& span, const std::string& hexData) {
    if (span.bytes < 1 || hexData.size() != 2 * static_cast<std::size_t>(span.bytes) ||
        hexData.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        return notSent();
    }
    Outcome outcome = notSent();
    for (int done = 0; done < span.bytes; done += kMaxFrameBytes) {
        const Span frame{span.extended, span.address + static_cast<std::uint32_t>(done),
                         std::min(kMaxFrameBytes, span.bytes - done)};
        outcome = exchange(
            port,
            spanWriteFrame(frame, hexData.substr(2 * static_cast<std::size_t>(done),
                                                 2 * static_cast<std::size_t>(frame.bytes))),
            ReplyScanner::acknowledgement());
        if (!outcome.ok()) {
            return outcome;
        }
    }
    return outcome;
}
