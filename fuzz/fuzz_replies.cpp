// Whatever the line brings back: the reply readings and Hex2Bin never crash, and give either
// the empty text or a result of the promised shape.

#include "link/Frame.h"
#include "link/MHex2Bin.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);

    const std::string byte = readData(reply);
    if (!(byte.empty() || (byte.size() == 2 && byte == reply.substr(1, 2)))) {
        std::abort();
    }

    const std::string ack = ackText(reply);
    if (reply.empty() != ack.empty() || ack.size() > 2) {
        std::abort();
    }

    for (const std::string& text : {reply, byte}) {
        const std::string bits = Hex2Bin(text);
        if (!bits.empty() && bits.size() != 4 * text.size()) {
            std::abort();
        }
        for (const char c : bits) {
            if (c != '0' && c != '1') {
                std::abort();
            }
        }
    }
    return 0;
}
